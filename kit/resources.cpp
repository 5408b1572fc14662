/*
 * Each call lists the files under :/res and compares names itself, because a Qt resource path is
 * matched with regard to case.
 */
#include "kit/resources.h"

#include <QDir>
#include <QFileInfo>

namespace kit {

QPixmap loadBitmap(const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  const QDir dir(":/res");
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
    if (file.suffix().compare("bmp", Qt::CaseInsensitive) == 0 &&
        file.completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0) {
      return QPixmap(file.filePath());
    }
  }
  return QPixmap();
}

}  // namespace kit
