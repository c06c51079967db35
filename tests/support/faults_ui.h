#pragma once

#include "scripted_ui.h"

#include <functional>

// The scripted person, with a hand on the disk: each hook runs while its dialog is
// still open, after the answer is chosen and before the command sees it, as when a
// file vanishes between the dialog and the copy. Answers and records are `script`'s.
class FaultyUserInterface final : public app::UserInterface {
public:
    ScriptedUserInterface script;
    std::function<void()> whileOpenDialog;
    std::function<void()> whileSaveDialog;
    std::function<void()> whileQuestion;

    void showMessage(QWidget* parent, const QString& title, const QString& text) override
    {
        script.showMessage(parent, title, text);
    }
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override
    {
        const bool yes = script.askYesNo(parent, title, text);
        run(whileQuestion);
        return yes;
    }
    std::optional<QString> getOpenFileName(QWidget* parent, const FileRequest& request) override
    {
        auto chosen = script.getOpenFileName(parent, request);
        run(whileOpenDialog);
        return chosen;
    }
    std::optional<QString> getSaveFileName(QWidget* parent, const FileRequest& request) override
    {
        auto chosen = script.getSaveFileName(parent, request);
        run(whileSaveDialog);
        return chosen;
    }
    bool choosePrinter(QWidget* parent, QPrinter& printer) override { return script.choosePrinter(parent, printer); }
    void quit() override { script.quit(); }

private:
    static void run(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }
};
