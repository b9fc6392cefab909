#pragma once

#include <QWidget>

#include "program/form_dialogs.h"

namespace quorvel {

// The system's file dialogs and a modal error box, over the window.
class QtFormDialogs : public FormDialogs {
 public:
  explicit QtFormDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  bool Execute(DialogId dialog, std::string& fileName) override;
  void ShowError(const std::string& text, const std::string& title) override;

 private:
  QWidget* parent_;
};

}  // namespace quorvel
