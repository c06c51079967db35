#pragma once

#include "user_interface.h"

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Plays the person in front of the window: answers come from queues the test
// fills, and everything shown is recorded. A dialog the script did not expect
// fails the test and is cancelled.
class ScriptedUserInterface final : public app::UserInterface {
public:
    struct Shown {
        QString title;
        QString text;
        bool question = false;
        std::chrono::steady_clock::time_point at{};  // when it was shown
    };

    std::vector<Shown> shown;  // message boxes and questions, in order

    std::deque<bool> answers;                        // askYesNo: true for Yes
    std::function<void()> whileAsked;                // runs while a question is shown
    std::deque<std::optional<QString>> openAnswers;  // nothing: the user cancels
    std::deque<std::optional<QString>> saveAnswers;
    std::vector<FileRequest> openRequests;
    std::vector<FileRequest> saveRequests;

    // Runs when the print dialog shows; return false to cancel it.
    std::function<bool(QPrinter&)> onPrinter;
    // From now on the person picks "print to a PDF file" in the print dialog, into
    // `pdf`, and takes the PDF file the window offers when there is no spooler.
    void choosePdf(const QString& pdf);
    // Offered a PDF file because there is no spooler, the person says Yes at once
    // (counted in pdfOffers, not among the questions shown); when false the offer
    // is a question like any other.
    bool takesPdfOffer = false;
    int pdfOffers = 0;
    int printerDialogs = 0;

    int quitCalls = 0;

    void showMessage(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> getOpenFileName(QWidget* parent, const FileRequest& request) override;
    std::optional<QString> getSaveFileName(QWidget* parent, const FileRequest& request) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void quit() override;
};
