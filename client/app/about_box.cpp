// About VESTRA-Nu Thin Client (dialog 100).
#include "client/app/about_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace veslink {

// Runs the About box modally and returns once it closes. The dialog lives on the stack, and every
// widget and layout created below is parented to it, directly or through a layout, so all of them
// are destroyed when it goes out of scope.
void show_about_box(QWidget* owner) {
  QDialog box(owner);
  box.setObjectName("100");
  box.setWindowTitle(QStringLiteral("About VESTRA-Nu Thin Client"));
  auto* icon = new QLabel(&box);
  icon->setPixmap(box.style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  auto* version = new QLabel(QString::fromLatin1(kVersionText), &box);
  version->setObjectName("1008");
  auto* legal = new QLabel(QStringLiteral("Copyright (C) VESTRA. All rights reserved."), &box);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  // Pressing OK ends exec() below; closing the window ends it too.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  auto* texts = new QVBoxLayout;
  texts->addWidget(version);
  texts->addWidget(legal);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addLayout(texts, 1);
  // Passing the dialog installs this layout on it, and the nested layouts are adopted as they are
  // added.
  auto* layout = new QVBoxLayout(&box);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // Blocks in a nested event loop; the result is not used.
  box.exec();
}

}  // namespace veslink
