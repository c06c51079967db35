#include "spooler.h"

#include <cups/cups.h>

namespace printing::spooler {

namespace {

bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_EVENTS_COMPLETE;
}

QString lastErrorText()
{
    const char* text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QString::fromUtf8(ippErrorString(cupsLastError()));
}

}  // namespace

bool available()
{
    return true;
}

Answer lastSubmission(const QString& printerName)
{
    // Qt's print engine sends the page with one request (cupsPrintFile) at the end
    // of the document and drops its result; the library keeps the status of the
    // last request of each thread, and the page is drawn on this one. A job held
    // by a stopped queue is a success; a queue that rejects jobs is refused with
    // the spooler's own words.
    const ipp_status_t status = cupsLastError();
    if (!failed(status))
        return {};
    Answer answer{false, true, lastErrorText()};
    if (status != IPP_STATUS_ERROR_INTERNAL)
        return answer;

    // A queue that is gone and a spooler that cannot be reached both end there
    // with the text of whatever system error came last: ask the spooler about the
    // queue for its own answer.
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printerName.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    if (!response) {
        // No words from the spooler, and the system error left is stale: where the
        // program looked for it is what the user can check.
        answer.reached = false;
        answer.reason = QString::fromUtf8(cupsServer());
    } else if (failed(cupsLastError())) {
        answer.reason = lastErrorText();
    }
    ippDelete(response);
    return answer;
}

}  // namespace printing::spooler
