/*
 * Returns the shared command language of a set. SLCS, and any value outside the listed cases, gets
 * the SLCS commands.
 */
#include "printing/commands/CommandLanguage.h"

namespace korvel::printing {

const CommandLanguage& escPosCommands();
const CommandLanguage& cpclCommands();
const CommandLanguage& slcsCommands();

const CommandLanguage& commandLanguage(CommandSet set)
{
    switch (set) {
    case CommandSet::EscPos: return escPosCommands();
    case CommandSet::Cpcl: return cpclCommands();
    case CommandSet::Slcs: break;
    }
    return slcsCommands();
}

} // namespace korvel::printing
