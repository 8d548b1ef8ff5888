# Embeds the icons (from the pinned icon set package that tools/setup-extra installs) and the
# application picture into tessarine_app at build time.
set(TESSARINE_ICON_DIR "${PROJECT_SOURCE_DIR}/node_modules/lucide-static/icons")
if(NOT EXISTS "${TESSARINE_ICON_DIR}/eye.svg")
  message(FATAL_ERROR "The icon set is not installed: run tools/setup-extra (./dev does).")
endif()
set(_assets_dir "${CMAKE_CURRENT_SOURCE_DIR}/assets")
set(_assets_out "${CMAKE_CURRENT_BINARY_DIR}/generated/asset_data.cpp")
file(STRINGS "${_assets_dir}/own_icons.txt" _own REGEX "^[a-z]")
file(STRINGS "${_assets_dir}/kit_icons.txt" _kit REGEX "^[a-z]")
set(_icon_files "")
foreach(_name IN LISTS _own)
  list(APPEND _icon_files "${TESSARINE_ICON_DIR}/${_name}.svg")
endforeach()
foreach(_line IN LISTS _kit)
  string(REGEX REPLACE "^[^ ]+ +" "" _source "${_line}")
  list(APPEND _icon_files "${TESSARINE_ICON_DIR}/${_source}.svg")
endforeach()
add_custom_command(
  OUTPUT "${_assets_out}"
  COMMAND ${CMAKE_COMMAND} -DICON_DIR=${TESSARINE_ICON_DIR} -DOWN_LIST=${_assets_dir}/own_icons.txt
          -DKIT_LIST=${_assets_dir}/kit_icons.txt -DBRAND_PNG=${_assets_dir}/brand/icon.png
          -DOUTPUT=${_assets_out} -P ${_assets_dir}/generate_assets.cmake
  DEPENDS ${_assets_dir}/generate_assets.cmake ${_assets_dir}/own_icons.txt
          ${_assets_dir}/kit_icons.txt ${_assets_dir}/brand/icon.png ${_icon_files}
  COMMENT "Embedding icons and the application picture"
  VERBATIM)
target_sources(tessarine_app PRIVATE "${_assets_out}")
