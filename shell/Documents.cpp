/*
 * Turns names taken from server data into file names and writes fetched bytes into the documents
 * folder. savePdf refuses empty or non-PDF bytes and otherwise hands over to saveFile, which
 * cleans the name, asks DocumentsFolder for the path and writes there with writeBytes. Every
 * failure returns an empty path and, when errorText is given, puts the reason in it.
 */
#include "shell/Documents.h"

#include "shell/settings/DocumentsFolder.h"
#include "util/ByteFile.h"

namespace korvel {

QString safeFileName(const QString& name, const QString& fallback)
{
    // Each of these becomes "_", as does any control character below 0x20 and DEL; for example
    // "a/b:c" becomes "a_b_c".
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out.append(c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c) ? QChar(u'_') : c);
    // Separators are already gone at this point, so "../x" has become ".._x" and now becomes
    // "__x".
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("_"));
    out = out.trimmed().left(120);
    // A lone ".", or a name DocumentsFolder does not accept as a bare file name, gives the
    // fallback instead.
    if (out.isEmpty() || out == u"." || !DocumentsFolder::isBareFileName(out))
        return fallback;
    return out;
}

bool looksLikePdf(const QByteArray& bytes)
{
    // Only the first 1024 bytes are searched, and the signature may stand anywhere in them, not
    // only at offset 0.
    const qsizetype at = bytes.left(1024).indexOf("%PDF-");
    return at >= 0;
}

Documents::Documents(QString root, PlatformActions& actions) : m_root(std::move(root)), m_actions(actions)
{}

QString Documents::savePdf(const QString& fileName, const QByteArray& bytes, QString* errorText)
{
    if (bytes.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("El documento recibido está vacío");
        return {};
    }
    if (!looksLikePdf(bytes)) {
        if (errorText)
            *errorText = QStringLiteral("El documento recibido no es un PDF");
        return {};
    }
    return saveFile(fileName, bytes, errorText);
}

QString Documents::saveFile(const QString& fileName, const QByteArray& bytes, QString* errorText)
{
    QString path;
    try {
        // sharedFilePath reports an unusable folder by throwing DocumentsError, and that text
        // becomes the caller's errorText.
        path = DocumentsFolder(m_root).sharedFilePath(safeFileName(fileName));
    } catch (const DocumentsError& e) {
        if (errorText)
            *errorText = e.text();
        return {};
    }
    // errorText is passed on, so a failed write explains itself in the same way.
    if (!writeBytes(path, bytes, errorText))
        return {};
    return path;
}

} // namespace korvel
