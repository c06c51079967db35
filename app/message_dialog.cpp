#include "message_dialog.h"

#include "access_keys.h"
#include "user_interface.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace app {

namespace {

// Room left on either side of the box for a window manager's border.
constexpr int kFrameAllowance = 8;

}  // namespace

MessageDialog::MessageDialog(QWidget* parent, const QString& title, const QString& text, Buttons buttons)
    // A title and a close box, no minimize or maximize button, as a message box has.
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_label(new QLabel(this)), m_buttons(new QDialogButtonBox(this))
{
    setWindowTitle(title);

    // Shown as it is: a file name or a typed value that looks like markup stays text.
    m_label->setObjectName(QStringLiteral("messageText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(displayText(text));
    m_label->setWordWrap(false);
    m_label->setTextInteractionFlags(
        Qt::TextInteractionFlags(style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));

    // Qt's installed translation gives the buttons their Italian texts ("&Sì", "&No").
    QPushButton* preferred = nullptr;
    if (buttons == Buttons::YesNo) {
        m_buttons->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
        preferred = m_buttons->button(QDialogButtonBox::Yes);
    } else {
        m_buttons->setStandardButtons(QDialogButtonBox::Ok);
        preferred = m_buttons->button(QDialogButtonBox::Ok);
    }
    preferred->setDefault(true);
    preferred->setFocus();
    pressAtOnceInside(*m_buttons);  // Alt+S, Alt+N
    // Yes and OK accept; No, Escape and the close box reject.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // A little more air around the text than a layout's default, about one line's height.
    const QMargins standard = layout->contentsMargins();
    const int air = qMax(standard.left(), fontMetrics().height());
    layout->setContentsMargins(air, air, air, standard.bottom());
    layout->addWidget(m_label);
    layout->addSpacing(layout->spacing());
    layout->addWidget(m_buttons);
    // The box takes the size its contents need and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Lines keep their own rows unless the longest would not fit on the screen; then, and only
    // then, the text wraps within the screen's width.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = layout->contentsMargins();
    const int room = screen->availableGeometry().width() - margins.left() - margins.right() - 2 * kFrameAllowance;
    if (m_label->sizeHint().width() > room) {
        m_label->setWordWrap(true);
        m_label->setFixedWidth(room);
    }
}

}  // namespace app
