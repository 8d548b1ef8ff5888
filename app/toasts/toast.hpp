#pragma once
// Toasts: short notices in the window's notification area, with an icon by kind.

#include <QColor>
#include <memory>
#include <string>
#include <string_view>

namespace tessarine::app {

struct KitTheme;

// Info: confirmations; Warning: partial results; Error: failures.
enum class ToastKind { Info = 0, Warning = 1, Error = 2 };

struct ToastRecord {
  std::string message;
  ToastKind kind;
};

// A notification carrying one shared record; the caller pushes it to its window.
struct Toast {
  std::shared_ptr<const ToastRecord> record;
};

Toast toast(ToastKind kind, std::string message);
Toast toast_from_str(ToastKind kind, std::string_view message);

// "circle-check", "triangle-alert" or "circle-x".
std::string_view toast_icon_name(ToastKind kind);
// The kit theme's success, warning or danger colour.
QColor toast_icon_color(ToastKind kind, const KitTheme& theme);

const char* toast_kind_name(ToastKind kind);

}  // namespace tessarine::app
