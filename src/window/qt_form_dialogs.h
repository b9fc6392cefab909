#pragma once

#include <QString>
#include <QWidget>

#include "program/form_dialogs.h"

namespace quorvel {

// The file dialogs and a modal error box, over the window.
//
// The dialogs behave as desktop users expect: they open with "*.*" in the
// name box, and a name holding a wildcard is a pattern that filters the
// listing, never a chosen file. The open dialogs are titled "Open", the save
// dialog "Save As". Each kind of dialog (open, save) starts in the folder the
// last one of its kind was closed in; the first in the working folder at the
// time this object was made.
class QtFormDialogs : public FormDialogs {
 public:
  explicit QtFormDialogs(QWidget* parent = nullptr);
  void SetParent(QWidget* parent) { parent_ = parent; }

  bool Execute(DialogRole dialog, std::string& fileName) override;
  void ShowError(const std::string& text, const std::string& title) override;

 private:
  QWidget* parent_;
  QString openFolder_;
  QString saveFolder_;
};

}  // namespace quorvel
