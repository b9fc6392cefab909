#include "program/dispatch.h"

#include <unistd.h>

#include <climits>

#include "number_text/float_failure.h"
#include "number_text/io_failure.h"

namespace quorvel {

namespace {

std::string ExecutablePath() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "quorvel";
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

const std::string& ApplicationTitle() {
  static const std::string title = BoxTitle(ExecutablePath());
  return title;
}

bool Dispatch(Handler handler, ProgramState& state, FormView& form) {
  HandlerFailure& failure = state.LastFailure;
  failure = HandlerFailure();
  try {
    handler(state, form);
    return true;
  } catch (const IoFailure& error) {
    failure = {HandlerFailure::Kind::InputOutput, error.what(), error.SystemText()};
  } catch (const FloatFailure& error) {
    failure = {HandlerFailure::Kind::FloatingPoint, error.what(), ""};
  } catch (const CommandRefused& error) {
    failure = {HandlerFailure::Kind::Refused, error.what(), ""};
  }
  ClearPendingIoCode();
  form.ShowError(BoxText(failure.message), ApplicationTitle());
  return false;
}

}  // namespace quorvel
