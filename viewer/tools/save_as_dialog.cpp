// The save dialog's filters and default extension.
#include "viewer/tools/save_as_dialog.h"

#include "viewer/tools/save_report.h"
#include "viewer/tools/tool_ids.h"

namespace repscope::tools {

namespace {
// Sets up a Qt save dialog whose three filters pair index by index with kSuffixes, so picking a
// filter makes its suffix the one added to a typed name. target() then adds ".html" to any chosen
// name that save_format_for cannot classify.
const char* const kFilters[] = {"Web Page (*.html *.htm)", "Xml File (*.xml)", "Text File (*.txt)"};
const char* const kSuffixes[] = {"html", "xml", "txt"};
}  // namespace

SaveAsDialog::SaveAsDialog(QWidget* parent) : QFileDialog(parent, "Save as") {
  setObjectName(QString::number(ids::ID_FILE_SAVE_AS));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog: the same on every desktop, and reachable by tests.
  setOption(QFileDialog::DontUseNativeDialog, true);
  QStringList filters;
  for (const char* f : kFilters)
    filters << f;
  setNameFilters(filters);
  // The web page filter is selected first to match the "html" default suffix set next.
  selectNameFilter(filters.front());
  setDefaultSuffix("html");
  connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
    for (std::size_t i = 0; i < std::size(kFilters); ++i) {
      // The match is on the exact filter text, so each entry of kFilters must keep its suffix at
      // the same index in kSuffixes.
      if (filter == kFilters[i]) setDefaultSuffix(kSuffixes[i]);
    }
  });
}

QString SaveAsDialog::target() const {
  const QStringList chosen = selectedFiles();
  if (chosen.isEmpty()) return QString();
  QString path = chosen.front();
  if (save_format_for(path.toStdString()) == SaveFormat::Unknown) path += ".html";
  return path;
}

}  // namespace repscope::tools
