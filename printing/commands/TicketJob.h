#pragma once
// The print primitives: each call appends the bytes of one command of the
// active command set (ESC/POS, CPCL or SLCS) to one job buffer, reading and
// updating the printer module state (widths, SLCS vertical position).
// Layouts are sequences of these calls; the link writes the finished buffer.

#include "printing/commands/PrintJob.h"
#include "printing/commands/PrinterModule.h"

#include <QString>

#include <exception>

namespace korvel::printing {

// Barcode kinds: the capital letter is the byte ESC/POS sends.
enum class BarcodeKind : char { Code93 = 'H', Code128 = 'I', Code39 = 'E' };

// The two texts side by side in a line as wide as the size: the left text is
// cut when both do not fit; when the right text alone is wider, both are
// simply joined.
QString DosColumnas(const QString& left, const QString& right, int width);
// Leading spaces that centre or right-align text in a line of `width` characters.
QString RellenarAlineacion(const QString& text, int width, int alignment);

class TicketJob {
public:
    explicit TicketJob(PrinterModule& module);

    PrinterModule& module() { return m_module; }
    const PrinterModule& module() const { return m_module; }
    CommandSet commandSet() const { return m_module.ComandoImpresora; }
    const PrintJob& job() const { return m_job; }
    PrintJob take();

    void IniciarTrabajo();
    void TerminarTrabajo();
    void FijarEspacioLinea();
    void AlinearTexto(int alignment);
    void NuevaLinea();
    void ImprimirBuffer();
    void AvanzarLineas(int lines);
    void ImprimirTexto(const QString& text, int size, bool bold, int alignment);
    void ImprimirLinea(const QString& text, int size, bool bold, int alignment);
    void TextoSimple(const QString& text);
    void LineaGuiones();
    void PruebaAnchos();
    void ImprimirTotal(const QString& text, int n);
    void Espaciador();
    void ImprimirCodigoBarras(int hri, int module, int height, BarcodeKind kind, const QString& data);
    void ImprimirQR(int size, const QString& data);

    // The link closes and reopens here when reconnecting is on.
    void ReAbrirImpresora();
    // A part whose write errors are contained: they end the part and the job
    // goes on with what follows. Errors while building it end it too.
    template <class Build>
    void section(Build&& build)
    {
        const qsizetype begin = m_job.bytes.size();
        try {
            build();
        } catch (const std::exception&) {}
        if (m_job.bytes.size() > begin)
            m_job.sections.append({begin, m_job.bytes.size()});
    }

    // What the command sets append.
    void append(const QByteArray& bytes) { m_job.bytes.append(bytes); }
    void append(char byte) { m_job.bytes.append(byte); }
    void appendAscii(const QString& text) { m_job.bytes.append(text.toLatin1()); }
    // Printed text as the active command set and code page want it: control
    // characters removed, then folded and UTF-8, or in the ESC/POS code page.
    QByteArray textBytes(const QString& text) const;

private:
    PrinterModule& m_module;
    PrintJob m_job;
};

} // namespace korvel::printing
