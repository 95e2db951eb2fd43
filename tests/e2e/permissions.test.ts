// What the page may reach of the framework, and the services behind it: events
// between the windows, the default browser (a stand-in that BROWSER names, never
// a real one), launch at login, and desktop notifications on a private bus.
import { existsSync, readFileSync, realpathSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { StandInBrowser } from "./support/browser";
import { invoke, listen, received } from "./support/desktop";
import { click } from "./support/dom";
import { binary, Program, serviceOrigin } from "./support/program";
import { SessionBus } from "./support/session_bus";
import { waitFor } from "./support/x11";

describe("with a notification service and a browser", () => {
  let browser: StandInBrowser;
  let bus: SessionBus;
  let program: Program;
  let main: Page;
  let assistant: Page;

  beforeAll(async () => {
    browser = StandInBrowser.create();
    bus = await SessionBus.start();
    await bus.startNotifications();
    program = await Program.start({ env: { ...browser.env, ...bus.env } });
    ({ main, assistant } = await program.pages());
  });
  afterAll(async () => {
    await program?.stop();
    await bus?.stop();
    browser?.remove();
  });

  it("opens service pages in the browser from both windows and nothing outside the service", async () => {
    const privacy = `${serviceOrigin}/privacy#changes-contact`;
    const connect = `${serviceOrigin}/native/connect?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM`;
    expect(await invoke(assistant, "plugin:opener|open_url", { url: privacy })).toEqual({ ok: true, value: null });
    expect(await invoke(main, "plugin:opener|open_url", { url: connect })).toEqual({ ok: true, value: null });

    const refused = { ok: false, error: "Not allowed to open this URL" };
    for (const url of ["https://example.com/privacy", "mailto:hello@quillory.app", "tel:+15550100"]) {
      expect(await invoke(assistant, "plugin:opener|open_url", { url })).toEqual(refused);
      expect(await invoke(main, "plugin:opener|open_url", { url })).toEqual(refused);
    }
    await waitFor("the browser to open both pages", () => browser.opened().length >= 2);
    await new Promise((r) => setTimeout(r, 300));
    expect(browser.opened()).toEqual([privacy, connect]);
  });

  it("sends a link that would open a new window to the browser, within the same grants", async () => {
    const before = browser.opened().length;
    const terms = `${serviceOrigin}/terms`;
    await main.evaluate(
      (links) => {
        for (const [id, href] of links) {
          const a = Object.assign(document.createElement("a"), { id, href, target: "_blank", textContent: id });
          a.style.cssText =
            "position:fixed;left:20px;width:80px;height:30px;z-index:9999;top:" +
            (20 + 40 * document.querySelectorAll("a[target]").length) +
            "px";
          document.body.append(a);
        }
      },
      [
        ["outside", "https://example.com/terms"],
        ["inside", terms],
      ],
    );
    await click(main, "#outside");
    await click(main, "#inside");
    await assistant.evaluate(() => void window.open("https://example.com/from-script"));
    await waitFor("the browser to open the service's page", () => browser.opened().length > before);
    await new Promise((r) => setTimeout(r, 500));
    expect(browser.opened().slice(before)).toEqual([terms]);
    expect(main.url()).toMatch(/^quillory:\/\/app\//);
  });

  it("refuses what neither window is granted and answers the facts it may read", async () => {
    for (const name of [
      "plugin:window|show",
      "plugin:window|set_position",
      "plugin:global-shortcut|register",
      "plugin:opener|reveal_item_in_dir",
      "plugin:app|exit",
      "plugin:updater|check",
      "plugin:updater|download_and_install",
    ]) {
      expect(await invoke(assistant, name)).toEqual({
        ok: false,
        error: `${name} is not allowed in the window "assistant"`,
      });
      expect(await invoke(main, name)).toEqual({ ok: false, error: `${name} is not allowed in the window "main"` });
    }
    expect(await invoke(main, "plugin:menu|new")).toEqual({
      ok: false,
      error: "plugin:menu|new is not supported by this program",
    });
    expect(await invoke(assistant, "plugin:window|title")).toEqual({ ok: true, value: "Quillory Assistant" });
    expect(await invoke(main, "plugin:window|title")).toEqual({ ok: true, value: "Quillory — A word closer" });
    expect(await invoke(assistant, "plugin:app|version")).toEqual({ ok: true, value: "0.1.2" });
    expect(await invoke(assistant, "plugin:app|name")).toEqual({ ok: true, value: "Quillory" });
    expect(await invoke(assistant, "settings_get")).toEqual({ ok: true, value: null });
  });

  it("delivers an emitted event to both windows, and one sent to the assistant to it alone", async () => {
    for (const page of [main, assistant]) {
      await listen(page, "quillory:settings");
      await listen(page, "quillory:auto");
    }
    await invoke(assistant, "plugin:event|emit", { event: "quillory:settings", payload: { mode: "hybrid" } });
    await invoke(main, "plugin:event|emit_to", {
      target: { kind: "AnyLabel", label: "assistant" },
      event: "quillory:auto",
      payload: { token: "t1" },
    });
    // Sent to every window after the targeted one: once main has it, main would have had the first.
    await invoke(main, "plugin:event|emit", { event: "quillory:auto", payload: "after" });
    for (const page of [main, assistant]) {
      await waitFor("the events", async () => (await received(page, "quillory:auto")).includes("after"));
    }
    const [mainAuto, assistantAuto] = await Promise.all([
      received(main, "quillory:auto"),
      received(assistant, "quillory:auto"),
    ]);
    expect(assistantAuto).toEqual([{ token: "t1" }, "after"]);
    expect(mainAuto).toEqual(["after"]);
    expect(await received(main, "quillory:settings")).toEqual([{ mode: "hybrid" }]);
    expect(await received(assistant, "quillory:settings")).toEqual([{ mode: "hybrid" }]);
  });

  it("ends a subscription on unlisten", async () => {
    const id = await listen(assistant, "quillory:ignore");
    expect(await invoke(assistant, "plugin:event|unlisten", { event: "quillory:ignore", eventId: id })).toEqual({
      ok: true,
      value: null,
    });
    await listen(main, "quillory:ignore");
    await invoke(main, "plugin:event|emit", { event: "quillory:ignore", payload: "serene" });
    await waitFor("the event in main", async () => (await received(main, "quillory:ignore")).length === 1);
    expect(await received(assistant, "quillory:ignore")).toEqual([]);
  });

  it("turns launch at login on and off with an entry that starts this program", async () => {
    const entry = join(program.configHome, "autostart", "app.quillory.desktop.desktop");
    expect(await invoke(main, "plugin:autostart|is_enabled")).toEqual({ ok: true, value: false });
    expect(await invoke(main, "plugin:autostart|enable")).toEqual({ ok: true, value: null });
    expect(readFileSync(entry, "utf8")).toContain(`\nExec="${realpathSync(binary)}"\n`);
    expect(await invoke(assistant, "plugin:autostart|is_enabled")).toEqual({ ok: true, value: true });
    expect(await invoke(main, "plugin:autostart|disable")).toEqual({ ok: true, value: null });
    expect(existsSync(entry)).toBe(false);
  });

  it("shows a notification through the page's standard interface", async () => {
    expect(await invoke(assistant, "plugin:notification|is_permission_granted")).toEqual({ ok: true, value: true });
    const outcome = await main.evaluate(async () => {
      const before = Notification.permission;
      const state = await Notification.requestPermission();
      const shown = await new Promise((resolve) => {
        const n = new Notification("Quillory", { body: "Notifications are enabled. No writing text is included." });
        n.onshow = () => resolve("show");
        n.onerror = () => resolve("error");
      });
      return { before, state, after: Notification.permission, shown };
    });
    expect(outcome).toEqual({ before: "default", state: "granted", after: "granted", shown: "show" });
    expect(bus.notifications()).toEqual([
      { app: "Quillory", summary: "Quillory", body: "Notifications are enabled. No writing text is included." },
    ]);
  });
});

describe("without a notification service", () => {
  it("reports notifications as not permitted and fails to show one", async () => {
    const bus = await SessionBus.start();
    const program = await Program.start({ env: bus.env });
    try {
      const { assistant } = await program.pages();
      expect(await invoke(assistant, "plugin:notification|is_permission_granted")).toEqual({ ok: true, value: false });
      const outcome = await assistant.evaluate(async () => {
        const state = await Notification.requestPermission();
        const shown = await new Promise((resolve) => {
          const n = new Notification("Quillory", { body: "A suggestion is ready to review." });
          n.addEventListener("show", () => resolve("show"));
          n.addEventListener("error", () => resolve("error"));
        });
        return { state, shown };
      });
      expect(outcome).toEqual({ state: "denied", shown: "error" });
      const notify = await invoke(assistant, "plugin:notification|notify", { options: { title: "Quillory" } });
      expect(notify.ok).toBe(false);
      expect(String((notify as { error: unknown }).error)).toMatch(/^Could not show the notification: .+/);
    } finally {
      await program.stop();
      await bus.stop();
    }
  });
});
