/*
 * Builds toast values and maps each kind to its icon, theme colour and log name. The three
 * mappings are separate switches, so a new kind needs a case in each.
 */
#include "toasts/toast.hpp"

#include "theme/kit_theme.hpp"

namespace tessarine::app {

Toast toast(ToastKind kind, std::string message) {
  // The record is const and shared, so copies of a Toast refer to one message instead of
  // duplicating it.
  return Toast{std::make_shared<const ToastRecord>(ToastRecord{std::move(message), kind})};
}

Toast toast_from_str(ToastKind kind, std::string_view message) {
  return toast(kind, std::string(message));
}

std::string_view toast_icon_name(ToastKind kind) {
  switch (kind) {
    case ToastKind::Info:
      return "circle-check";
    case ToastKind::Warning:
      return "triangle-alert";
    case ToastKind::Error:
      return "circle-x";
  }
  // Reached by a value outside the enum, which is then treated as Info.
  return "circle-check";
}

QColor toast_icon_color(ToastKind kind, const KitTheme& theme) {
  switch (kind) {
    case ToastKind::Info:
      return to_qcolor(theme.success);
    case ToastKind::Warning:
      return to_qcolor(theme.warning);
    case ToastKind::Error:
      return to_qcolor(theme.danger);
  }
  return to_qcolor(theme.success);
}

const char* toast_kind_name(ToastKind kind) {
  switch (kind) {
    case ToastKind::Info:
      return "info";
    case ToastKind::Warning:
      return "warning";
    case ToastKind::Error:
      return "error";
  }
  return "info";
}

}  // namespace tessarine::app
