#pragma once

// The window of the program on a program folder of the test's own, the scripted
// person in front of it: the fixture of the window tests.

#include "data_file.h"
#include "main_window.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_program.isValid()); }

    QString dataFile() const { return m_program.filePath(QStringLiteral("Tessola.ini")); }

    // The window made and loaded on `folder`; what its start showed stays in m_ui.shown.
    app::MainWindow& startIn(const QString& folder)
    {
        m_window = std::make_unique<app::MainWindow>(m_ui, folder);
        m_window->form_load();
        return *m_window;
    }

    // The window started on a default data file holding `stored` (nothing: whatever
    // the test left there, or none, the first start), the start's own messages forgotten.
    app::MainWindow& start(const std::optional<data::PersonalData>& stored = std::nullopt)
    {
        if (stored) {
            EXPECT_TRUE(test_support::writeBytes(dataFile(), test_support::fileOf(*stored)));
        }
        startIn(m_program.path());
        m_ui.shown.clear();
        return *m_window;
    }

    // The started window on screen and active, as a person at the keyboard finds it.
    void showActive()
    {
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QApplication::setActiveWindow(m_window.get());
    }

    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        auto* found = m_window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QLineEdit* field(int index) const { return child<QLineEdit>(QStringLiteral("txtCampo_%1").arg(index)); }
    void click(const QString& button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    QTemporaryDir m_program;
    ScriptedUserInterface m_ui;
    std::unique_ptr<app::MainWindow> m_window;
};
