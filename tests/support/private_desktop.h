#pragma once

// A desktop of the tests' own, as a screen reader's user has one: an X server
// (Xvfb) on a display nobody else uses, a D-Bus session bus, and the accessibility
// bus with its registry that AT-SPI screen readers talk to, all in a temporary
// folder and all ended with the fixture. The machine's own session bus, display
// and screen reader are never touched. Linux only.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// An object on the accessibility bus: the bus name of its program and its path.
struct AtspiObject {
    QString bus;
    QString path;
    bool operator==(const AtspiObject&) const = default;
};

class PrivateDesktop : public QObject {
    Q_OBJECT

public:
    PrivateDesktop();
    ~PrivateDesktop() override;

    // Starts everything; false with unavailable() saying why when this machine
    // cannot (a program missing, a server that does not come up).
    bool start();
    const QString& unavailable() const { return m_unavailable; }
    // Which of its servers have ended since (empty while all run).
    QString ended() const;

    // For a program started on this desktop, with its screen reader switched on as
    // Orca switches it on.
    QProcessEnvironment environment() const;
    QString display() const { return m_display; }
    QString folder() const { return m_dir->path(); }

    // xdotool on this display; false when it failed.
    bool xdotool(const QStringList& arguments, QString* output = nullptr);

    // The accessible programs the registry knows, each (bus, path of its root).
    std::vector<AtspiObject> applications();
    // A method of `object`, answered within `timeoutMs` or an error message.
    QDBusMessage call(const AtspiObject& object, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}, int timeoutMs = 5000);
    // Name, role name, description, parent and children, as a screen reader reads them.
    QString name(const AtspiObject& object);
    QString roleName(const AtspiObject& object);
    QString description(const AtspiObject& object);
    AtspiObject parent(const AtspiObject& object);
    std::vector<AtspiObject> children(const AtspiObject& object);
    // The objects `object` is labelled by.
    std::vector<AtspiObject> labels(const AtspiObject& object);

    // Asks the programs to report focus changes, as a screen reader does; from then
    // on every object that takes the focus is kept, in order.
    bool listenForFocus();
    // Waits until `count` objects have taken the focus since listening began, or
    // `timeoutMs` have passed; the objects so far.
    const std::vector<AtspiObject>& focused(std::size_t count, int timeoutMs = 5000);

private slots:
    void stateChanged(const QDBusMessage& message);

private:
    bool startProcess(QProcess& process, const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment);
    QVariant property(const AtspiObject& object, const QString& name);
    void stopAll();

    QString m_unavailable;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_display;
    QString m_sessionAddress;
    QString m_accessibilityAddress;
    QProcess m_xvfb;
    QProcess m_sessionBus;
    QProcess m_launcher;  // the accessibility bus and its registry are its children
    std::unique_ptr<QDBusConnection> m_session;
    std::unique_ptr<QDBusConnection> m_accessibility;
    std::vector<AtspiObject> m_focused;
};
