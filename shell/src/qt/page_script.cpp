/*
 * Builds the script put into every page: the text of Qt's web channel client resource, then the
 * program's desktop object resource, each read as UTF-8 and joined in that order.
 */
#include "qt/page_script.h"

#include <QFile>

namespace quillory::fw {
namespace {

QString resource_text(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

}  // namespace

QString desktop_object_script() {
  return resource_text(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
         resource_text(QStringLiteral(":/quillory/desktop_object.js"));
}

}  // namespace quillory::fw
