import { describe, expect, it } from "vitest";
import type { Capture } from "../assistant/records";
import { FakeDesktop } from "../testing/fakeDesktop";
import { createNative } from "./native";
import { subscribeInOrder } from "./subscriptions";

describe("the native side inside the program", () => {
  it("passes commands with their arguments and native failures as plain texts", async () => {
    const bridge = new FakeDesktop({ settings_get: () => "{}" });
    const native = createNative(bridge);
    expect(native.isDesktop).toBe(true);
    await expect(native.invoke("settings_get")).resolves.toBe("{}");
    // @ts-expect-error: a name the program does not answer
    await expect(native.invoke("capture_Text")).rejects.toBe("Unknown command: capture_Text");
    expect(bridge.calls[0]).toEqual({ command: "settings_get", args: {} });
  });

  it.each<[string, (n: ReturnType<typeof createNative>) => Promise<unknown>, string, Record<string, unknown>]>([
    ["emit", (n) => n.emit("quillory:logout", true), "plugin:event|emit", { event: "quillory:logout", payload: true }],
    [
      "emitTo",
      (n) => n.emitTo("assistant", "quillory:auto", { app: "notes" } as Capture),
      "plugin:event|emit_to",
      { target: { kind: "AnyLabel", label: "assistant" }, event: "quillory:auto", payload: { app: "notes" } },
    ],
    [
      "openUrl",
      (n) => n.openUrl("https://quillory.app/privacy"),
      "plugin:opener|open_url",
      { url: "https://quillory.app/privacy" },
    ],
    [
      "requestNotificationPermission",
      (n) => n.requestNotificationPermission(),
      "plugin:notification|request_permission",
      {},
    ],
    [
      "notify",
      (n) => n.notify("Quillory", "A suggestion is ready to review."),
      "plugin:notification|notify",
      { options: { title: "Quillory", body: "A suggestion is ready to review." } },
    ],
    ["setAutostart on", (n) => n.setAutostart(true), "plugin:autostart|enable", {}],
    ["setAutostart off", (n) => n.setAutostart(false), "plugin:autostart|disable", {}],
  ])("%s sends its framework command", async (_, call, command, args) => {
    const bridge = new FakeDesktop({ [command]: () => "granted" });
    await call(createNative(bridge));
    expect(bridge.calls).toEqual([{ command, args }]);
  });

  it("asks the program whether notifications are permitted while the page's permission is undecided", async () => {
    const bridge = new FakeDesktop({ "plugin:notification|is_permission_granted": () => true });
    await expect(createNative(bridge).notificationPermitted()).resolves.toBe(true);
    expect(bridge.calls.map((c) => c.command)).toEqual(["plugin:notification|is_permission_granted"]);
  });

  it("delivers an event's payload to a subscription until it is ended", async () => {
    const bridge = new FakeDesktop();
    const native = createNative(bridge);
    const seen: unknown[] = [];
    const unlisten = await native.listen("quillory:error", (payload) => seen.push(payload));
    const listen = bridge.calls[0];
    expect(listen).toEqual({
      command: "plugin:event|listen",
      args: { event: "quillory:error", target: { kind: "Any" }, handler: expect.any(Number) },
    });

    bridge.deliver("quillory:error", "Native input unavailable");
    bridge.deliver("quillory:pause", true);
    await unlisten();
    bridge.deliver("quillory:error", "late");
    expect(seen).toEqual(["Native input unavailable"]);
    expect(bridge.calls[1]).toEqual({
      command: "plugin:event|unlisten",
      args: { event: "quillory:error", eventId: expect.any(Number) },
    });
  });
});

describe("the native side in a plain browser", () => {
  it.each<[string, (n: ReturnType<typeof createNative>) => Promise<unknown>]>([
    ["invoke", (n) => n.invoke("settings_get")],
    ["listen", (n) => n.listen("quillory:logout", () => {})],
    ["emit", (n) => n.emit("quillory:logout", true)],
    ["openUrl", (n) => n.openUrl("https://quillory.app/privacy")],
    ["setAutostart", (n) => n.setAutostart(true)],
  ])("%s fails at once", async (_, call) => {
    const native = createNative(null);
    expect(native.isDesktop).toBe(false);
    await expect(call(native)).rejects.toThrow("This action requires the installed Quillory app.");
  });
});

describe("a failed call", () => {
  const inside = () => createNative(new FakeDesktop({ copy_text: () => Promise.reject("Text too long") }));
  const outside = () => createNative(null);
  it.each<[string, () => Promise<unknown>, string]>([
    ["a native failure inside the program", () => inside().invoke("copy_text", { text: "x" }), "Text too long"],
    [
      "a command outside the program",
      () => outside().invoke("copy_text", { text: "x" }),
      "This action requires the installed Quillory app.",
    ],
    [
      "a subscription outside the program",
      () => outside().listen("quillory:logout", () => {}),
      "This action requires the installed Quillory app.",
    ],
    [
      "an event outside the program",
      () => outside().emit("quillory:logout", true),
      "This action requires the installed Quillory app.",
    ],
  ])("reaches the page as its plain text: %s", async (_, call, text) => {
    await expect(call()).rejects.toBe(text);
  });
});

describe("subscribeInOrder", () => {
  /** A program that confirms each subscription only when the test says so. */
  function slowDesktop() {
    const bridge = new FakeDesktop();
    const confirmations: (() => void)[] = [];
    const requested: unknown[] = [];
    const invoke = bridge.invoke.bind(bridge);
    bridge.invoke = (command, args) => {
      if (command !== "plugin:event|listen") return invoke(command, args);
      requested.push((args as { event: string }).event);
      return new Promise((resolve) => confirmations.push(() => resolve(invoke(command, args))));
    };
    const confirm = async () => {
      confirmations.shift()!();
      await new Promise((r) => setTimeout(r, 0));
    };
    return { bridge, confirm, asked: () => requested };
  }

  const events = (["quillory:logout", "quillory:pause", "quillory:settings"] as const).map((event) => ({
    event,
    handler: () => {},
  }));

  it("asks for each subscription only after the previous one is confirmed", async () => {
    const { bridge, confirm, asked } = slowDesktop();
    subscribeInOrder(createNative(bridge), events);
    await new Promise((r) => setTimeout(r, 0));
    expect(asked()).toEqual(["quillory:logout"]);
    await confirm();
    expect(asked()).toEqual(["quillory:logout", "quillory:pause"]);
    await confirm();
    await confirm();
    expect(asked()).toEqual(["quillory:logout", "quillory:pause", "quillory:settings"]);
    expect(bridge.subscriptions.size).toBe(3);
  });

  it("ends the confirmed ones, ends one confirmed later at once, and makes no more", async () => {
    const { bridge, confirm, asked } = slowDesktop();
    const end = subscribeInOrder(createNative(bridge), events);
    await new Promise((r) => setTimeout(r, 0));
    await confirm();
    end();
    await confirm();
    expect(asked()).toEqual(["quillory:logout", "quillory:pause"]);
    expect(bridge.subscriptions.size).toBe(0);
    expect(bridge.commands("plugin:event|unlisten")).toHaveLength(2);
  });
});
