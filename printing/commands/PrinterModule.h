#pragma once
// The printer module state every command reads: the active command set, the
// characters per line of the three font sizes, the ESC/POS line spacing, the
// custom-width switch, the code page, and the vertical position of the SLCS
// label being built. One instance per application; jobs are built on the UI
// thread, so it needs no lock.

#include <QString>
#include <QStringList>

namespace korvel::printing {

// The items of the picker "Comando", in order.
enum class CommandSet : int { EscPos = 0, Cpcl = 1, Slcs = 2 };

// 0 ESC/POS, 1 CPCL, any other index (including none, -1) SLCS.
CommandSet commandSetFromIndex(int index);
QString commandSetName(CommandSet set); // "ESC/POS", "CPCL", "SLCS"

// "Código de página": how ESC/POS text is encoded. Utf8 folds accents and
// sends UTF-8; the others select the page at every job start (ESC t n) and
// encode text in it without folding.
enum class CodePage : int { Utf8 = 0, Cp850, Cp858, Wpc1252 };

QStringList codePageNames(); // "UTF-8", "CP850", "CP858", "WPC1252"
QString codePageName(CodePage page);
CodePage codePageFromName(const QString& name); // unknown names give Utf8
int escPosCodePageNumber(CodePage page);        // n of ESC t n: 2, 19, 16; -1 for Utf8

enum FontSize : int { Small = 0, Normal = 1, Large = 2 };
enum Alignment : int { Left = 0, Centre = 1, Right = 2 };

struct Widths {
    int small;
    int normal;
    int large;
    friend bool operator==(const Widths&, const Widths&) = default;
};

// Default widths of a command set (`AnchosPorDefecto`).
Widths AnchosPorDefecto(CommandSet set);

// The paper presets of the printer screen ("55 mm", "80 mm").
struct PaperPreset {
    Widths widths;
    int lineSp;
};
PaperPreset Papel55mm();
PaperPreset Papel80mm();

// Widths are characters per line; a dash rule is that long, so they are kept
// within what a ticket line can be.
constexpr int kMinWidth = 1;
constexpr int kMaxWidth = 255;

struct PrinterModule {
    CommandSet ComandoImpresora = CommandSet::EscPos;
    int FontImp1 = 64; // small
    int FontImp2 = 48; // normal
    int FontImp3 = 25; // large
    int PosicionY = 0; // dots, SLCS only
    int LineSp = 53;   // dots, ESC/POS; the settings load replaces it (default 49)
    bool PerFont = false;
    CodePage codePage = CodePage::Utf8;

    // The width of a size (0 small, 1 normal, 2 large; anything else normal).
    int width(int size) const;
    Widths widths() const { return {FontImp1, FontImp2, FontImp3}; }
    // Sets the three widths, each kept within kMinWidth..kMaxWidth.
    void setWidths(const Widths& w);
    // Line spacing kept within 0..255 (one ESC/POS byte).
    void setLineSp(int dots);
    // The job start's rule: without custom widths, the defaults of the set.
    void resetWidthsUnlessCustom();
};

} // namespace korvel::printing
