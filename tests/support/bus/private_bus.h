#pragma once

#include <QByteArray>
#include <QString>

// The configuration of a D-Bus session bus of a test's or a benchmark's own,
// listening in `folder`: every name may be owned, every message sent; nothing is
// started on demand but the services the accessibility bus starts itself.
inline QByteArray privateSessionBusConfig(const QString& folder)
{
    return QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
        .arg(folder)
        .toUtf8();
}
