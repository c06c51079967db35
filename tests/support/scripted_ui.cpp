#include "scripted_ui.h"

#include <gtest/gtest.h>

namespace {

std::optional<QString> take(std::deque<std::optional<QString>>& queue)
{
    const bool chosen = queue.front().has_value();
    const QString name = chosen ? *queue.front() : QString();
    queue.pop_front();
    if (!chosen)
        return std::nullopt;
    return name;
}

}  // namespace

void ScriptedUserInterface::showMessage(QWidget*, const QString& title, const QString& text)
{
    shown.push_back({title, text, false});
}

bool ScriptedUserInterface::askYesNo(QWidget*, const QString& title, const QString& text)
{
    shown.push_back({title, text, true});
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
    openRequests.push_back(request);
    if (openAnswers.empty()) {
        ADD_FAILURE() << "unexpected open dialog";
        return std::nullopt;
    }
    return take(openAnswers);
}

std::optional<QString> ScriptedUserInterface::getSaveFileName(QWidget*, const FileRequest& request)
{
    saveRequests.push_back(request);
    if (saveAnswers.empty()) {
        ADD_FAILURE() << "unexpected save dialog";
        return std::nullopt;
    }
    return take(saveAnswers);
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
