#include "window/qt_form_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "support/temp_folder.h"

namespace quorvel {
namespace {

using testing::TempFolder;

// Runs the script on the file dialog once it shows; the dialog runs modally
// inside Execute, so the script is started from the event loop.
void WhenDialogShows(std::function<void(QFileDialog&)> script) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, script] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    script(*dialog);
  });
  poll->start(10);
}

QLineEdit* NameBox(QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types the text into the name box and presses Enter.
void Confirm(QFileDialog& dialog, const QString& text) {
  NameBox(dialog)->setText(text);
  QTest::keyClick(NameBox(dialog), Qt::Key_Return);
}

// The names the listing shows as choosable, sorted.
QStringList Listed(QFileDialog& dialog) {
  auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
  QStringList names;
  for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    if (view->model()->flags(index) & Qt::ItemIsEnabled) names << index.data().toString();
  }
  names.sort();
  return names;
}

// Waits, inside the dialog, until its listing is as expected.
void ExpectListed(QFileDialog& dialog, const QStringList& expected) {
  const bool listed = QTest::qWaitFor([&] { return Listed(dialog) == expected; }, 5000);
  EXPECT_TRUE(listed) << "listed: " << Listed(dialog).join(QLatin1Char(' ')).toStdString();
}

class QtFormDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Write("a.txt", "");
    folder.Write("b.dat", "");
    folder.Write("readme", "");
    ASSERT_TRUE(QDir(Path("")).mkdir(QStringLiteral("sub")));
    folder.Write("sub/c.txt", "");
    // The dialogs' first folder is the working folder when they are made.
    previous = QDir::currentPath();
    QDir::setCurrent(Path(""));
    dialogs = std::make_unique<QtFormDialogs>();
  }
  void TearDown() override { QDir::setCurrent(previous); }

  QString Path(const char* name) const {
    return QDir(QString::fromStdString(folder.Path())).absoluteFilePath(QString::fromUtf8(name));
  }

  TempFolder folder;
  QString previous;
  std::unique_ptr<QtFormDialogs> dialogs;
};

TEST_F(QtFormDialogsTest, AWildcardNameFiltersTheListingAndNeverClosesTheDialog) {
  QString title;
  WhenDialogShows([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    EXPECT_EQ(NameBox(dialog)->text(), "*.*");
    ExpectListed(dialog, {"a.txt", "b.dat", "readme", "sub"});
    Confirm(dialog, "*.*");  // Enter right after the dialog opens
    EXPECT_TRUE(dialog.isVisible());
    ExpectListed(dialog, {"a.txt", "b.dat", "readme", "sub"});
    Confirm(dialog, "*.txt");
    EXPECT_TRUE(dialog.isVisible());
    ExpectListed(dialog, {"a.txt", "sub"});
    Confirm(dialog, "?.dat");
    EXPECT_TRUE(dialog.isVisible());
    ExpectListed(dialog, {"b.dat", "sub"});
    Confirm(dialog, "a.txt");
  });
  std::string fileName = "*.*";
  EXPECT_TRUE(dialogs->Execute(DialogRole::GridFile, fileName));
  EXPECT_EQ(fileName, folder.File("a.txt"));
  EXPECT_EQ(title, "Open");
}

TEST_F(QtFormDialogsTest, TheSaveDialogTreatsPatternsAlikeAndReturnsANewName) {
  QString title;
  QSize size;
  WhenDialogShows([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    size = dialog.size();
    Confirm(dialog, "*.*");
    EXPECT_TRUE(dialog.isVisible());
    Confirm(dialog, "result.txt");
  });
  std::string fileName = "*.*";
  EXPECT_TRUE(dialogs->Execute(DialogRole::ResultFile, fileName));
  EXPECT_EQ(fileName, folder.File("result.txt"));
  EXPECT_EQ(title, "Save As");
  // A comfortable size, not the toolkit's small default.
  EXPECT_GE(size.width(), 900);
  EXPECT_GE(size.height(), 560);
}

// Answers the question box that asks before a file is replaced, once it shows.
void WhenAskedToReplace(QMessageBox::StandardButton answer, QString& asked) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, answer, &asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    asked = box->text();
    box->button(answer)->click();
  });
  poll->start(10);
}

TEST_F(QtFormDialogsTest, TheSaveDialogAsksBeforeItReplacesAFile) {
  QString firstQuestion, secondQuestion;
  bool stillOpen = false;
  WhenDialogShows([&](QFileDialog& dialog) {
    WhenAskedToReplace(QMessageBox::No, firstQuestion);
    Confirm(dialog, "a.txt");
    stillOpen = dialog.isVisible();
    WhenAskedToReplace(QMessageBox::Yes, secondQuestion);
    Confirm(dialog, "a.txt");
  });
  std::string fileName = "*.*";
  EXPECT_TRUE(dialogs->Execute(DialogRole::ResultFile, fileName));
  EXPECT_EQ(fileName, folder.File("a.txt"));
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(firstQuestion.contains(QStringLiteral("a.txt"))) << firstQuestion.toStdString();
  EXPECT_FALSE(secondQuestion.isEmpty());
}

TEST_F(QtFormDialogsTest, EachKindStartsInTheFolderItsLastDialogClosedIn) {
  const QString start = Path("");
  const QString sub = Path("sub");
  QString opened;
  auto recordAnd = [&](std::function<void(QFileDialog&)> then) {
    WhenDialogShows([&opened, then](QFileDialog& dialog) {
      opened = QDir(dialog.directory()).absolutePath();
      then(dialog);
    });
  };
  std::string fileName = "*.*";

  // A file chosen in another folder: the next open dialog starts there.
  recordAnd([&](QFileDialog& dialog) { Confirm(dialog, sub + "/c.txt"); });
  ASSERT_TRUE(dialogs->Execute(DialogRole::GridFile, fileName));
  EXPECT_EQ(opened, start);
  // The point file's dialog is of the same kind; cancelled after moving up.
  recordAnd([&](QFileDialog& dialog) {
    dialog.setDirectory(start);
    dialog.reject();
  });
  fileName = "*.*";
  EXPECT_FALSE(dialogs->Execute(DialogRole::PointFile, fileName));
  EXPECT_EQ(opened, sub);
  EXPECT_EQ(fileName, "*.*");
  recordAnd([&](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(dialogs->Execute(DialogRole::GridFile, fileName));
  EXPECT_EQ(opened, start);

  // The save dialog keeps its own folder: still the working folder.
  recordAnd([&](QFileDialog& dialog) { Confirm(dialog, sub + "/out.txt"); });
  ASSERT_TRUE(dialogs->Execute(DialogRole::ResultFile, fileName));
  EXPECT_EQ(opened, start);
  recordAnd([&](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(dialogs->Execute(DialogRole::ResultFile, fileName));
  EXPECT_EQ(opened, sub);
}

}  // namespace
}  // namespace quorvel
