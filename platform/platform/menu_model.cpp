/*
 * Chooses, from a command's bindings in the order given, the one keystroke its menu entry can
 * show.
 */
#include "platform/menu_model.hpp"

#include <QStringList>

namespace tessarine::platform {

std::optional<QKeyCombination> menu_keystroke(const std::vector<MenuBinding>& bindings) {
  static const QStringList kDefaultContext = {QStringLiteral("Workspace"), QStringLiteral("Pane"),
                                              QStringLiteral("Editor")};
  const MenuBinding* chosen = nullptr;
  for (const auto& binding : bindings) {
    if (binding.context.isEmpty() || kDefaultContext.contains(binding.context)) {
      chosen = &binding;
      break;
    }
  }
  if (!chosen && !bindings.empty()) chosen = &bindings.front();
  // The length is checked after the choice: a two-keystroke binding chosen above shows nothing,
  // even if a later one has a single keystroke.
  if (!chosen || chosen->keystrokes.size() != 1) return std::nullopt;
  return chosen->keystrokes.front();
}

}  // namespace tessarine::platform
