/*
 * Works out where the documents folder is, checks that file names stay inside it, builds paths
 * into it while creating it for its owner only, and tightens the rights of an existing folder and
 * the program's own files at start-up. resolveRoot picks the root, and the constructor cleans it.
 * filePath checks the name with isBareFileName, then creates the folder before returning the
 * joined path. makePrivate only changes rights and returns a line for each change for the caller
 * to log.
 */
#include "shell/settings/DocumentsFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvel {

namespace {

constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// If any group or other bit is set, the folder or file counts as open to others.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The folder itself is created 0700; its missing parents as the system makes them.
bool createPrivateFolder(const QString& path)
{
    // A folder that already exists is returned as it is, with its rights unchanged; makePrivate is
    // what tightens it.
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    // If mkdir fails but the folder exists now, another process made it between the check and
    // mkdir, and that still counts as success.
    return QDir().mkdir(path, kOwnerFolder) || QFileInfo(path).isDir();
}

// Builds the nine bits with the owner first. For example, ReadOwner|WriteOwner|ReadGroup|ReadOther
// gives binary 110100100, which is 420, written in octal and padded to four digits as "0644".
QString octal(QFileDevice::Permissions p)
{
    int mode = 0;
    const QFileDevice::Permission bits[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                            QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                            QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    for (QFileDevice::Permission b : bits)
        mode = mode * 2 + (p.testFlag(b) ? 1 : 0);
    return QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'));
}

} // namespace

DocumentsError::DocumentsError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text)
{}

QString DocumentsFolder::resolveRoot(const QString& commandLineValue)
{
    QString root = commandLineValue;
    if (root.isEmpty())
        root = qEnvironmentVariable(EnvironmentVariable);
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (root.isEmpty())
        root = QDir::homePath();
    // A relative value resolves against the current directory, and cleanPath drops "." and ".."
    // parts and doubled separators.
    return QDir::cleanPath(QFileInfo(root).absoluteFilePath());
}

bool DocumentsFolder::isBareFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    bool onlyDots = true;
    for (QChar c : fileName) {
        // A separator, a colon or a control character makes the name unsafe, so the check fails at
        // once.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return false;
        if (c != u'.')
            onlyDots = false;
    }
    // Names made only of dots, such as "." or "..." are rejected, while ".ini" is accepted.
    return !onlyDots;
}

// An empty root stays empty, so filePath refuses it instead of using the current directory.
DocumentsFolder::DocumentsFolder(QString root) : m_root(root.isEmpty() ? root : QDir::cleanPath(root))
{}

QString DocumentsFolder::filePath(const QString& fileName) const
{
    if (!isBareFileName(fileName))
        throw DocumentsError(
            QStringLiteral("Invalid file name \"%1\": only a bare name inside the documents folder is allowed")
                .arg(fileName));
    if (m_root.isEmpty() || !createPrivateFolder(m_root))
        throw DocumentsError(QStringLiteral("Unable to create directory"));
    // After cleanPath, only a root such as "/" ends with a slash, so no second slash is added.
    return m_root.endsWith(u'/') ? m_root + fileName : m_root + u'/' + fileName;
}

QStringList DocumentsFolder::makePrivate() const
{
    QStringList notes;
    const QFileInfo folder(m_root);
    // A missing or symlinked folder is left alone and gives no notes.
    if (m_root.isEmpty() || !folder.isDir() || folder.isSymLink())
        return notes;
    if (folder.permissions() & kOthers) {
        const QString before = octal(folder.permissions());
        if (QFile::setPermissions(m_root, kOwnerFolder))
            notes << QStringLiteral("%1: rights %2 tightened to 0700").arg(m_root, before);
        else
            notes << QStringLiteral("%1: rights %2 could not be tightened").arg(m_root, before);
    }
    // Only these four files are checked. A file whose rights cannot be tightened adds no note,
    // unlike the folder.
    for (const QLatin1String name : {SettingsFile, OrderHeaderFile, OrderLinesFile, OrderMarkerFile}) {
        const QString path = m_root + u'/' + name;
        const QFileInfo file(path);
        if (!file.isFile() || file.isSymLink() || !(file.permissions() & kOthers))
            continue;
        const QString before = octal(file.permissions());
        if (QFile::setPermissions(path, kOwnerFile))
            notes << QStringLiteral("%1: rights %2 tightened to 0600").arg(path, before);
    }
    return notes;
}

} // namespace korvel
