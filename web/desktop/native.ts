// The page's whole way to the program: native commands, page events, the browser, notifications
// and launch at login. Outside the program (an ordinary browser) every call fails at once.
import type { DesktopBridge } from "./bridge";

export type Unlisten = () => Promise<void>;

export interface Native {
  readonly isDesktop: boolean;
  /** A native failure arrives as its plain message text, not as an error object. */
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
  /** Subscribes to an event sent to any window; resolves once the subscription is confirmed. */
  listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten>;
  emit(event: string, payload: unknown): Promise<void>;
  emitTo(label: string, event: string, payload: unknown): Promise<void>;
  openUrl(url: string): Promise<void>;
  notificationPermitted(): Promise<boolean>;
  /** The permission state the user chose: "granted", "denied" or "default". */
  requestNotificationPermission(): Promise<string>;
  notify(title: string, body: string): Promise<void>;
  setAutostart(enabled: boolean): Promise<void>;
}

export const NOT_INSTALLED = "This action requires the installed Quillory app.";

function pagePermission(): NotificationPermission {
  return typeof Notification === "undefined" ? "default" : Notification.permission;
}

export function createNative(bridge: DesktopBridge | null): Native {
  const invoke = <T,>(command: string, args: Record<string, unknown> = {}): Promise<T> =>
    bridge ? (bridge.invoke(command, args) as Promise<T>) : Promise.reject(new Error(NOT_INSTALLED));

  return {
    isDesktop: bridge !== null,
    invoke,
    async listen(event, handler) {
      if (!bridge) throw new Error(NOT_INSTALLED);
      const callback = bridge.transformCallback((message) => handler(message.payload));
      let eventId: number;
      try {
        eventId = await invoke<number>("plugin:event|listen", { event, target: { kind: "Any" }, handler: callback });
      } catch (failure) {
        bridge.unregisterCallback(callback);
        throw failure;
      }
      return async () => {
        bridge.unregisterCallback(callback);
        await invoke("plugin:event|unlisten", { event, eventId });
      };
    },
    async emit(event, payload) {
      await invoke("plugin:event|emit", { event, payload });
    },
    async emitTo(label, event, payload) {
      await invoke("plugin:event|emit_to", { target: { kind: "AnyLabel", label }, event, payload });
    },
    async openUrl(url) {
      await invoke("plugin:opener|open_url", { url });
    },
    async notificationPermitted() {
      const permission = pagePermission();
      if (permission !== "default") return permission === "granted";
      return (await invoke("plugin:notification|is_permission_granted")) === true;
    },
    requestNotificationPermission: () => invoke<string>("plugin:notification|request_permission"),
    async notify(title, body) {
      await invoke("plugin:notification|notify", { options: { title, body } });
    },
    async setAutostart(enabled) {
      await invoke(enabled ? "plugin:autostart|enable" : "plugin:autostart|disable");
    },
  };
}

/** The page's native side, chosen once when the script loads. */
export const native = createNative(window.quilloryDesktop ?? null);
export const isDesktop = native.isDesktop;
export const invokeNative = native.invoke;
