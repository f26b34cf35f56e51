#pragma once

namespace tivora {

// The sizes the screens share, in points: paddings around a screen's or a popover's content, the
// standard gaps between controls, the divider's thickness and the corner radii. Screens that follow the
// content scale multiply them by it; fixed screens use them as they stand. A size that belongs to one
// control alone stays in that control's file.
namespace Metrics {

// Padding inside a screen, a sheet or a settings popover, on every edge.
inline constexpr int standardPadding = 16;
// Padding inside a hover popover (stock, distributor stock, accessories), on every edge.
inline constexpr int popoverPadding = 12;

// Gaps between neighbouring controls or lines.
inline constexpr int tightSpacing = 2;
inline constexpr int smallSpacing = 4;
inline constexpr int compactSpacing = 6;
inline constexpr int standardSpacing = 8;
inline constexpr int wideSpacing = 12;
inline constexpr int sectionSpacing = 16;

// A divider line between groups.
inline constexpr int dividerThickness = 1;

// Corner radii, smallest first: a highlighted menu row, a drop-down field, a button or chip, a popover
// or menu panel, a card.
inline constexpr int rowHighlightRadius = 4;
inline constexpr int fieldRadius = 5;
inline constexpr int buttonRadius = 6;
inline constexpr int popoverRadius = 8;
inline constexpr int cardRadius = 10;

} // namespace Metrics

} // namespace tivora
