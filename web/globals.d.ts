/** The service origin, fixed when the page is built. */
declare const __SERVICE_ORIGIN__: string;

interface Window {
  /** Present only inside the program's own webviews. */
  readonly quilloryDesktop?: import("./desktop/bridge").DesktopBridge;
}
