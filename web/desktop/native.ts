// The page's whole way to the program: native commands, page events, the browser, notifications
// and launch at login. Outside the program (an ordinary browser) every call fails at once.
import type { DesktopBridge } from "./bridge";
import type { CommandArgs, CommandName, CommandReply, EventName, Events } from "./contract";

export type Unlisten = () => Promise<void>;

/** A command's argument object, which may be left out when every key is optional. */
type ArgumentsOf<C extends CommandName> =
  Partial<CommandArgs<C>> extends CommandArgs<C> ? [args?: CommandArgs<C>] : [args: CommandArgs<C>];

export interface Native {
  readonly isDesktop: boolean;
  /** Every failure, inside the program or outside it, arrives as its plain message text. */
  invoke<C extends CommandName>(command: C, ...args: ArgumentsOf<C>): Promise<CommandReply<C>>;
  /** Subscribes to an event sent to any window; resolves once the subscription is confirmed. */
  listen(event: EventName, handler: (payload: unknown) => void): Promise<Unlisten>;
  emit<E extends EventName>(event: E, payload: Events[E]): Promise<void>;
  emitTo<E extends EventName>(label: string, event: E, payload: Events[E]): Promise<void>;
  /** Whether a window with this label is open (it has a title to ask for). */
  hasWindow(label: string): Promise<boolean>;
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
  // The program rejects with the plain text; outside it the same form, so callers see one.
  const invoke = <T>(command: string, args: object = {}): Promise<T> =>
    bridge ? (bridge.invoke(command, args) as Promise<T>) : Promise.reject(NOT_INSTALLED);

  return {
    isDesktop: bridge !== null,
    invoke: (command, ...args) => invoke(command, args[0]),
    async listen(event, handler) {
      if (!bridge) throw NOT_INSTALLED;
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
    hasWindow: (label) =>
      invoke("plugin:window|title", { label }).then(
        () => true,
        () => false,
      ),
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
