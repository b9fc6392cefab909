#pragma once

#include <string>

namespace quorvel {

// A value on a scale of round steps (a colour bar's tick, a contour's
// level), with as many decimals as its step needs and never "-0".
std::string StepLabel(double value, double step);

}  // namespace quorvel
