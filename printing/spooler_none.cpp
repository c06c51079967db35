#include "spooler.h"

// Built without a spooler library: Qt's print engine is the only judge.
namespace printing::spooler {

bool available()
{
    return false;
}

Answer lastSubmission(const QString&)
{
    return {};
}

}  // namespace printing::spooler
