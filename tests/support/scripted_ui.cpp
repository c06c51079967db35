/*
 * Answers the window's dialogs from queues and callbacks set beforehand, and records what was
 * asked. Both file dialogs share one helper, while questions and the print dialog have their own
 * paths. Where no answer was prepared, the test is marked failed but the call still returns a
 * cancel or No, so the window's code runs on.
 */
#include "scripted_ui.h"

#include "window_texts.h"

#include <gtest/gtest.h>

#include <QPrinter>

namespace {

using FileRequest = app::UserInterface::FileRequest;

// The file dialog `which` records `request` and answers with the next of `answers`.
std::optional<QString> answer(const char* which, const FileRequest& request, std::vector<FileRequest>& requests,
                              std::deque<std::optional<QString>>& answers)
{
    requests.push_back(request);
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << which << " dialog";
        return std::nullopt;
    }
    // Copied before the pop, which destroys the element. An empty optional in the queue is a
    // scripted cancel; an empty queue is a failure.
    const std::optional<QString> chosen = answers.front();
    answers.pop_front();
    return chosen;
}

}  // namespace

void ScriptedUserInterface::showMessage(QWidget*, const QString& title, const QString& text)
{
    shown.push_back({title, text, false, std::chrono::steady_clock::now()});
}

bool ScriptedUserInterface::askYesNo(QWidget*, const QString& title, const QString& text)
{
    // Matched by the end of the text, whatever precedes it. Returning here leaves the queued
    // answers untouched and does not run whileAsked.
    if (takesPdfOffer && text.endsWith(QString::fromUtf8(app::texts::kNoSpoolerQuestion))) {
        ++pdfOffers;
        return true;
    }
    shown.push_back({title, text, true, std::chrono::steady_clock::now()});
    // Runs after the question is recorded and before the queue is read, so the callback can see
    // the question and still add its answer.
    if (whileAsked)
        whileAsked();
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return false;
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

std::optional<QString> ScriptedUserInterface::getOpenFileName(QWidget*, const FileRequest& request)
{
    return answer("open", request, openRequests, openAnswers);
}

std::optional<QString> ScriptedUserInterface::getSaveFileName(QWidget*, const FileRequest& request)
{
    return answer("save", request, saveRequests, saveAnswers);
}

void ScriptedUserInterface::choosePdf(const QString& pdf)
{
    takesPdfOffer = true;
    // Holds its own copy of the path, since it runs only when the print dialog is asked for. It
    // replaces any earlier onPrinter.
    onPrinter = [pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
}

bool ScriptedUserInterface::choosePrinter(QWidget*, QPrinter& printer)
{
    ++printerDialogs;
    if (!onPrinter) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    return onPrinter(printer);
}

void ScriptedUserInterface::quit()
{
    ++quitCalls;
}
