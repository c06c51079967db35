#include "spooler.h"

#include <cups/cups.h>

namespace printing::spooler {

bool available()
{
    return true;
}

Answer lastSubmission()
{
    // Qt's print engine sends the page with one request (cupsPrintFile) at the end
    // of the document and drops its result; the library keeps the status of the
    // last request of each thread, and the page is drawn on this one. A refused
    // job (queue rejecting, queue gone) and a spooler that cannot be reached both
    // end in an error status; a job held by a stopped queue is successful.
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return {};
    const char* reason = cupsLastErrorString();
    return {false, reason && *reason ? QString::fromUtf8(reason) : QString::fromUtf8(ippErrorString(status))};
}

}  // namespace printing::spooler
