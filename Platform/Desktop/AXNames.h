// The names the accessibility layer answers to: its attributes, actions, roles and subroles, each
// written once. They are plain texts because the layer's questions and answers carry them as texts.
#pragma once

namespace ulv {

namespace AXAttribute {
inline constexpr char windows[] = "AXWindows";
inline constexpr char children[] = "AXChildren";
inline constexpr char parent[] = "AXParent";
inline constexpr char window[] = "AXWindow";
inline constexpr char role[] = "AXRole";
inline constexpr char subrole[] = "AXSubrole";
inline constexpr char identifier[] = "AXIdentifier";
inline constexpr char title[] = "AXTitle";
inline constexpr char position[] = "AXPosition";
inline constexpr char size[] = "AXSize";
inline constexpr char minimized[] = "AXMinimized";
inline constexpr char fullScreen[] = "AXFullScreen";
inline constexpr char focused[] = "AXFocused";
inline constexpr char main[] = "AXMain";
inline constexpr char frontmost[] = "AXFrontmost";
inline constexpr char closeButton[] = "AXCloseButton";
inline constexpr char minimizeButton[] = "AXMinimizeButton";
inline constexpr char focusedWindow[] = "AXFocusedWindow";
inline constexpr char mainWindow[] = "AXMainWindow";
inline constexpr char focusedApplication[] = "AXFocusedApplication";
inline constexpr char focusedUIElement[] = "AXFocusedUIElement";
inline constexpr char enhancedUserInterface[] = "AXEnhancedUserInterface";
}  // namespace AXAttribute

namespace AXAction {
inline constexpr char raise[] = "AXRaise";
inline constexpr char press[] = "AXPress";
}  // namespace AXAction

namespace AXRole {
inline constexpr char systemWide[] = "AXSystemWide";
inline constexpr char application[] = "AXApplication";
inline constexpr char window[] = "AXWindow";
inline constexpr char button[] = "AXButton";
}  // namespace AXRole

namespace AXSubrole {
inline constexpr char standardWindow[] = "AXStandardWindow";
inline constexpr char dialog[] = "AXDialog";
inline constexpr char floatingWindow[] = "AXFloatingWindow";
inline constexpr char closeButton[] = "AXCloseButton";
inline constexpr char minimizeButton[] = "AXMinimizeButton";
}  // namespace AXSubrole

}  // namespace ulv
