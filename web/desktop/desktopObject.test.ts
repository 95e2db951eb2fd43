// The desktop object that the program's webviews run before the page, over a stand-in web channel
// that connects when the test says so.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import type { DesktopBridge } from "./bridge";

const script = readFileSync(resolve(import.meta.dirname, "../../shell/src/qt/desktop_object.js"), "utf8");

interface Sent {
  id: number;
  name: string;
  json: string;
}

/** Runs the script in a window of its own; the channel connects on `connect()`. */
function loadDesktopObject() {
  const sent: Sent[] = [];
  let replyTo: (id: number, ok: boolean, json: string) => void = () => {};
  let connected: (() => void) | null = null;
  const channel = {
    invoke: (id: number, name: string, json: string) => sent.push({ id, name, json }),
    reply: { connect: (fn: typeof replyTo) => (replyTo = fn) },
    deliver: { connect: () => {} },
  };
  class StandInWebChannel {
    constructor(_transport: unknown, ready: (webChannel: { objects: { quillory: typeof channel } }) => void) {
      connected = () => ready({ objects: { quillory: channel } });
    }
  }
  const window = { qt: { webChannelTransport: {} } } as { qt: object; quilloryDesktop?: DesktopBridge };
  new Function("window", "document", "QWebChannel", "qt", script)(window, undefined, StandInWebChannel, window.qt);
  return {
    desktop: window.quilloryDesktop!,
    sent,
    connect: () => connected!(),
    answer: (call: Sent) => replyTo(call.id, true, JSON.stringify({ command: call.name })),
  };
}

const circular: Record<string, unknown> = {};
circular.self = circular;
const UNSENDABLE: [string, unknown][] = [
  ["a BigInt", { value: 1n }],
  ["a cycle", circular],
  ["a function", () => {}],
];

describe("the desktop object's calls", () => {
  it.each([
    ["queued before the channel connects", true],
    ["made once it is connected", false],
  ])(
    "%s: one whose arguments are not JSON fails alone, and the calls around it are sent and answered",
    async (_, early) => {
      const { desktop, sent, connect, answer } = loadDesktopObject();
      if (!early) connect();
      const before = desktop.invoke("native_status", {});
      const refused = UNSENDABLE.map(([, args]) => desktop.invoke("settings_set", args));
      const after = desktop.invoke("settings_get");
      if (early) connect();

      for (const failure of refused) await expect(failure).rejects.toBe("Invalid command arguments");
      expect(sent.map((call) => [call.name, call.json])).toEqual([
        ["native_status", "{}"],
        ["settings_get", "{}"],
      ]);
      sent.forEach(answer);
      await expect(before).resolves.toEqual({ command: "native_status" });
      await expect(after).resolves.toEqual({ command: "settings_get" });
    },
  );
});
