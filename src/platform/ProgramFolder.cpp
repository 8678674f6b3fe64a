// Choosing and filling the program folder.
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vell {

int FillMissingFiles(const QString& from, const QString& to) {
    QDir target(to);
    if (!target.mkpath(QStringLiteral("."))) return -1;
    const QDir source(from);
    if (!source.exists()) return 0;
    int copied = 0;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = source.relativeFilePath(path);
        const QString destination = target.filePath(relative);
        if (QFileInfo::exists(destination)) continue;
        target.mkpath(QFileInfo(relative).path());
        if (QFile::copy(path, destination)) {
            // Installed files are read-only; the user's copies must be writable.
            QFile::setPermissions(destination, QFile::permissions(destination) |
                                                   QFileDevice::WriteOwner |
                                                   QFileDevice::ReadOwner);
            ++copied;
        }
    }
    return copied;
}

static QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString ChooseProgramFolder(const QString& executableFolder, const QString& userDataFolder) {
    const QDir beside(executableFolder);
    if (QFileInfo(beside.filePath(QLatin1String(PROGRAM_FOLDER_MARKER))).isDir())
        return WithSlash(beside.absolutePath());
    const QString installed =
        QDir::cleanPath(beside.filePath(QLatin1String(INSTALLED_DATA_RELATIVE)));
    FillMissingFiles(installed, userDataFolder);
    return WithSlash(QDir(userDataFolder).absolutePath());
}

QString FindProgramFolder() {
    return ChooseProgramFolder(QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

} // namespace vell
