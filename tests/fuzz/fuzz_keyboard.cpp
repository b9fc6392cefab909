// The keyboard entry: arbitrary sequences of changes of the six boxes over a
// loaded grid: never crashes; Label15 only ever shows a number, "point
// outside grid" or its start-up spaces.
#include <cstring>

#include "form/form_controls.h"
#include "form/keyboard_entry.h"
#include "fuzz_check.h"
#include "fuzz_program.h"

namespace {

// Blanks, an optional minus, digits, a point and exactly three digits, at
// least 10 characters in all.
bool IsFixedNumber(const std::string& caption) {
  const char* p = caption.c_str();
  p += std::strspn(p, " ");
  if (*p == '-') ++p;
  const std::size_t integerDigits = std::strspn(p, "0123456789");
  if (integerDigits == 0 || p[integerDigits] != '.') return false;
  p += integerDigits + 1;
  return std::strspn(p, "0123456789") == 3 && p[3] == '\0' && caption.size() >= 10;
}

bool ShowsAValue(const std::string& caption) {
  return caption == std::string(18, ' ') || caption == "point outside grid" ||
         IsFixedNumber(caption);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::Program& program = quorvel::fuzz::ProgramWithExampleGrid();
  quorvel::ProgramState& s = *program.state;
  quorvel::ResetAtStartUp(s);
  s.Keyboard.KeyLat = s.Keyboard.KeyLon = 0;

  quorvel::testing::FakeForm form;
  std::size_t i = 0;
  while (i + 2 <= size) {
    const auto box = quorvel::layout::RoleOfEdit(data[i] % quorvel::layout::EditCount + 1);
    const std::size_t length = std::min<std::size_t>(data[i + 1] % 48, size - i - 2);
    const std::string text(reinterpret_cast<const char*>(data + i + 2), length);
    i += 2 + length;
    form.SetEditText(box, text);
    const std::size_t errors = form.Errors().size();
    const bool noError = quorvel::Dispatch(quorvel::BoxChangeHandler(box), s, form);
    FUZZ_CHECK(form.Errors().size() == errors + (noError ? 0 : 1));
    FUZZ_CHECK(ShowsAValue(form.Caption(quorvel::CaptionRole::KeyboardValue)));
    FUZZ_CHECK(quorvel::PendingIoCode() == 0);
  }
  return 0;
}
