#include "program/dispatch.h"

#include "number_text/float_failure.h"
#include "number_text/io_failure.h"
#include "os/executable_path.h"

namespace quorvel {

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
