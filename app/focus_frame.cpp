#include "focus_frame.h"

#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QPainter>
#include <QPen>

namespace app {

namespace {

constexpr int kWidth = 2;  // pixels, all round the control, just outside it

class ColouredFocusFrame final : public QFocusFrame {
public:
    ColouredFocusFrame(QWidget* parent, const QColor& colour) : QFocusFrame(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(m_colour, kWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    }

private:
    QColor m_colour;
};

// The control that has the focus when the window is first shown (the first field,
// given it before the welcome box) gets its frame then: the focus it got earlier
// came while nothing of the window was on the screen.
class FrameOnShow final : public QObject {
public:
    FrameOnShow(QWidget& window, QFocusFrame& frame) : QObject(&frame), m_window(window), m_frame(frame)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show && m_window.focusWidget())
            m_frame.setWidget(m_window.focusWidget());
        return false;
    }

private:
    QWidget& m_window;
    QFocusFrame& m_frame;
};

}  // namespace

void showFocusWithin(QWidget& window, const QColor& colour)
{
    // Qt's focus frame follows its control as it moves, hides with it and keeps
    // out of what screen readers are told; it sits just outside the control.
    auto* frame = new ColouredFocusFrame(&window, colour);
    frame->hide();  // a child shows with its window: not before a control has the focus
    QObject::connect(qApp, &QApplication::focusChanged, frame, [frame, &window](QWidget*, QWidget* now) {
        frame->setWidget(now && window.isAncestorOf(now) ? now : nullptr);
    });
    new FrameOnShow(window, *frame);
}

}  // namespace app
