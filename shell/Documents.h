#pragma once
// The documents a screen fetches to show, share or mail (order, invoice and
// statement PDFs, pictures, technical sheets): written into the documents
// folder under a name made safe from server data, atomically, and handed to
// the platform.

#include "platform/PlatformActions.h"

#include <QByteArray>
#include <QString>

namespace korvel {

// A file name built from server data that stays inside the documents folder:
// path separators, "..", a drive colon, control characters and other
// characters file systems refuse become "_"; blanks at the ends are trimmed;
// at most 120 characters; an empty result becomes `fallback`.
QString safeFileName(const QString& name, const QString& fallback = QStringLiteral("documento"));

// True when the bytes look like a PDF document ("%PDF-" near the start).
bool looksLikePdf(const QByteArray& bytes);

class Documents {
public:
    Documents(QString root, PlatformActions& actions);

    const QString& root() const { return m_root; }

    // Writes a fetched PDF as `fileName` (made safe) and returns its path.
    // An empty answer, or one that is not a PDF, writes nothing: the path is
    // empty and *errorText says why ("El documento recibido está vacío",
    // "El documento recibido no es un PDF"), as does a failed write.
    QString savePdf(const QString& fileName, const QByteArray& bytes, QString* errorText);
    // Any other fetched file (a picture, a technical sheet).
    QString saveFile(const QString& fileName, const QByteArray& bytes, QString* errorText);

    bool share(const QString& path) { return m_actions.shareFile(path); }
    bool open(const QString& path) { return m_actions.openWithSystem(path); }
    PlatformActions& actions() { return m_actions; }

private:
    QString m_root;
    PlatformActions& m_actions;
};

} // namespace korvel
