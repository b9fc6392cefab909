#pragma once

// windows.h before the other Windows headers, which need it.
#include <windows.h>

namespace quorvel {

// The window procedure of a class whose object owns its window: the object
// passed to CreateWindowExW is kept with the window at WM_NCCREATE (and its
// window_ set), and every message after that goes to its Handle. The class
// makes this its friend.
template <typename Owner>
LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    owner->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (owner == nullptr || owner->window_ == nullptr) {
    return ::DefWindowProcW(window, message, w, l);
  }
  return owner->Handle(message, w, l);
}

}  // namespace quorvel
