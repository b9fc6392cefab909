/*
 * Runs a command's handler and turns the failures it throws into a stored HandlerFailure and an
 * error box. The last failure and the report are reset before the handler runs, so afterwards they
 * tell only of that command.
 */
#include "program/dispatch.h"

#include <new>

#include "grid/open_grid.h"
#include "os/executable_path.h"
#include "text_files/io_failure.h"

namespace quorvel {

// Built at the first call and kept, so the path is asked for once.
const std::string& ApplicationTitle() {
  static const std::string title = BoxTitle(ExecutablePath());
  return title;
}

bool Dispatch(Handler handler, ProgramState& state, FormView& form) {
  return Dispatch(handler, state, form, nullptr);
}

bool Dispatch(Handler handler, ProgramState& state, FormView& form,
              const std::function<std::string(const ProgramState&)>& concerning) {
  HandlerFailure& failure = state.LastFailure;
  failure = HandlerFailure();
  state.Report = CommandReport();
  try {
    handler(state, form);
    return true;
  } catch (const GridOpenError& error) {
    failure = {error.Type(), error.what(), error.SystemText(), error.Described(), error.IoCode()};
  } catch (const IoFailure& error) {
    failure = {error.Type(), error.what(), error.SystemText(), "", error.Code()};
  } catch (const Failure& error) {
    // Takes CommandRefused too. It stands after the catches that keep an input/output code, since
    // the first match wins.
    failure = {error.Type(), error.what(), error.SystemText(), "", 0};
  } catch (const std::bad_alloc&) {
    failure = {FailureType::OutOfMemory, "Out of memory", "", "", 0};
  }
  ClearPendingIoCode();
  std::string text = BoxText(failure.message);
  // A file's failure names the file below the message, as the batch
  // command names it; an arithmetic one concerns no file.
  if (concerning && failure.type != FailureType::FloatingPoint) {
    // Asked only now, so it sees the state as the failed handler left it.
    const std::string file = concerning(state);
    if (!file.empty()) text += "\n\n" + file;
  }
  form.ShowError(text, ApplicationTitle());
  return false;
}

}  // namespace quorvel
