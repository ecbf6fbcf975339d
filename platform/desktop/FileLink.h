#pragma once
// A file that receives the bytes a printer would (tests, benchmarks, the
// preview). Opening appends to the file; every write is flushed at once.

#include "platform/PrinterLink.h"

#include <QFile>

namespace korvel {

class FileLink final : public PrinterLink {
    Q_OBJECT

public:
    explicit FileLink(const QString& path, QObject* parent = nullptr);

    void open() override;
    bool isOpen() const override;
    qint64 write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override { return 0; }
    void close() override;

private:
    QFile m_file;
};

} // namespace korvel
