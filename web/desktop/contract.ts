// What the page and the program say to each other: the program's commands (arguments and reply)
// and the events between the windows (payload). Every native call and event of the page goes by
// these names; the contract test holds the command table against the program's own.
import type { Capture, CaptureKind } from "../assistant/records";
import type { PkcePair } from "../service/records";

type NoArguments = Record<never, never>;

/** Each command's arguments and the reply it resolves with. */
interface Commands {
  apply_text: { args: { replacement: string; undo: boolean }; reply: unknown };
  capture_text: { args: { kind: CaptureKind }; reply: Capture };
  clear_capture: { args: { token?: string | null }; reply: null };
  copy_text: { args: { text: string }; reply: unknown };
  /** The stored access token, or null when none is stored. */
  credential_get: { args: NoArguments; reply: string | null };
  credential_set: { args: { token: string }; reply: null };
  /** Whether the credential was deleted (or, without `expected`, none was stored). */
  credential_clear: { args: { expected?: string | null }; reply: boolean };
  distribution_info: { args: NoArguments; reply: { platform: string; storeBuild: boolean } };
  hide_assistant: { args: NoArguments; reply: null };
  native_status: { args: NoArguments; reply: unknown };
  pkce_generate: { args: NoArguments; reply: PkcePair };
  request_permission: { args: NoArguments; reply: unknown };
  /** Never answers when it succeeds: the program starts again. */
  restart_app: { args: NoArguments; reply: never };
  set_shortcut: { args: { shortcut: string }; reply: null };
  /** The text of the settings file, or null when there is none. */
  settings_get: { args: NoArguments; reply: string | null };
  settings_set: { args: { settings: unknown }; reply: null };
  show_assistant: { args: NoArguments; reply: null };
  store_notification: { args: { enabledMessage: boolean; show: boolean }; reply: never };
  store_startup: { args: { enabled?: boolean }; reply: never };
}

export type CommandName = keyof Commands;
export type CommandArgs<C extends CommandName> = Commands[C]["args"];
export type CommandReply<C extends CommandName> = Commands[C]["reply"];

/** The argument keys each command reads, in byte order, as the program's table lists them. */
export const commandArgumentKeys: { readonly [C in CommandName]: readonly (keyof CommandArgs<C>)[] } = {
  apply_text: ["replacement", "undo"],
  capture_text: ["kind"],
  clear_capture: ["token"],
  copy_text: ["text"],
  credential_clear: ["expected"],
  credential_get: [],
  credential_set: ["token"],
  distribution_info: [],
  hide_assistant: [],
  native_status: [],
  pkce_generate: [],
  request_permission: [],
  restart_app: [],
  set_shortcut: ["shortcut"],
  settings_get: [],
  settings_set: ["settings"],
  show_assistant: [],
  store_notification: ["enabledMessage", "show"],
  store_startup: ["enabled"],
};

/**
 * Each event's payload as it is sent. The first four come from the program, the others from a
 * window; a handler still checks what it receives, since it arrives from outside the page.
 */
export interface Events {
  "quillory:capture": Capture;
  "quillory:error": string;
  "quillory:dismiss": true;
  "quillory:pause": true;
  "quillory:auto": Capture;
  "quillory:settings": unknown;
  "quillory:ignore": string;
  "quillory:logout": true;
}

export type EventName = keyof Events;
