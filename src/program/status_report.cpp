/*
 * Records a status text in the running command's report, then shows it in the window.
 */
#include "program/status_report.h"

#include <stdexcept>

namespace quorvel {

void ShowStatus(ProgramState& state, FormView& form, CaptionRole status, const std::string& text) {
  switch (status) {
    case CaptionRole::GridStatus:
      state.Report.GridStatus = text;
      break;
    case CaptionRole::PointStatus:
      state.Report.PointStatus = text;
      break;
    case CaptionRole::RunStatus:
      state.Report.RunStatus = text;
      break;
    default:
      // Thrown before SetCaption, so a wrong caption leaves both report and window unchanged.
      throw std::logic_error("ShowStatus on a caption that is no status");
  }
  form.SetCaption(status, text);
}

}  // namespace quorvel
