// What the two windows share: the settings, which no window's older copy may undo (a tray pause
// and a restart keep what was set in the main window), and the session, which ends in both at
// once (a refused token in the assistant window, a sign-out whose revocation is slow).
import type { ChildProcess } from "node:child_process";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterEach, describe, expect, it } from "vitest";
import * as dom from "./support/dom";
import { statusReads } from "./support/dom";
import { storedToken } from "./support/keyring";
import { openSection, signIn } from "./support/mainWindow";
import { readSettings, writeSettings } from "./support/settingsFile";
import type { Recorded, Reply } from "./support/service";
import * as data from "./support/service-data";
import { startStandInNotifications, stop } from "./support/session_bus";
import { ASSISTANT_TITLE } from "./support/windows";
import { programPerTest } from "./support/programPerTest";
import * as x11 from "./support/x11";

const fixture = programPerTest({ app: "notes.exe", text: "The results were very good.", start: 17, end: 26 });

const storedSettings = () => readSettings(fixture.configHome);

/** Starts the program on these settings, or starts it again on the file as it stands. */
async function run(
  settings?: Record<string, unknown>,
  env: Record<string, string> = {},
): Promise<{ main: Page; assistant: Page }> {
  if (settings) {
    writeSettings(fixture.configHome, settings);
  }
  return fixture.start(env);
}

const checked = (main: Page, label: string) =>
  main.evaluate(
    (text) =>
      [...document.querySelectorAll("label.check")].find((l) => l.textContent === text)!.querySelector("input")!
        .checked,
    label,
  );

const visibleAssistant = () => x11.windowsTitled(ASSISTANT_TITLE, true).length > 0;
const captures = () => fixture.target.commands().filter((c) => c === "capture").length;
const refinements = (): Recorded[] =>
  fixture.service.received("POST /api/native/v1/ai").filter((r) => (r.json as { tool?: string })?.tool === "refine");

describe("settings changed in the main window", () => {
  let notifier: ChildProcess | null = null;
  afterEach(async () => {
    if (notifier) await stop(notifier);
    notifier = null;
  });

  it(
    "survive a pause from the tray, a resume and a restart, in the file and in both windows",
    { timeout: 120_000 },
    async () => {
      // The notification service on the run's own bus, beside the keyring that holds the account.
      notifier = await startStandInNotifications(join(fixture.configHome, "notifications.jsonl"), {});
      let { main, assistant } = await run({ background: true, contextConsent: true });
      await signIn(fixture.service, main, assistant);
      await openSection(main, "Settings");

      await dom.click(main, "label.check", "Keep running in the tray after closing");
      await dom.click(main, "label.check", "Start with the computer");
      await dom.click(main, "button", "Enable notifications");
      await dom.click(main, "button", "Load account preferences");
      const changed = { background: false, autostart: true, notifications: true, ...data.accountPreferences };
      await x11.waitFor("the changes in the file", () =>
        Object.entries(changed).every(([k, v]) => JSON.stringify(storedSettings()[k]) === JSON.stringify(v)),
      );

      await x11.chooseFromTray("Pause assistance");
      await dom.waitForText(main, ".sidebar-bottom button", "Resume");
      await x11.waitFor("the pause in the file", () => storedSettings().paused === true);
      // Whatever either window saved on the pause has landed by now.
      await new Promise((r) => setTimeout(r, 2000));
      expect(storedSettings()).toMatchObject({ ...changed, paused: true });

      await dom.click(main, ".sidebar-bottom button", "Resume");
      await x11.waitFor("the resume in the file", () => storedSettings().paused === false);
      expect(storedSettings()).toMatchObject(changed);
      // The assistant window's copy has every change too: its prompt names the shortcut, and it
      // judges a selection by its own settings, so a pause it kept would refuse this one.
      x11.key("ctrl+shift+m");
      await x11.waitFor("the assistant window", visibleAssistant);
      await statusReads(assistant, "Review a suggestion before applying it.");

      ({ main } = await run());
      expect(storedSettings()).toMatchObject({ ...changed, paused: false });
      await openSection(main, "Settings");
      expect(await checked(main, "Keep running in the tray after closing")).toBe(false);
      expect(await checked(main, "Start with the computer")).toBe(true);
      const register = await dom.listLabelled(main, "Register");
      expect(await main.evaluate((css) => document.querySelector<HTMLSelectElement>(css)!.value, register)).toBe(
        data.accountPreferences.register,
      );
    },
  );
});

describe("a session that ends in one window", () => {
  // Automatic checks every 15 s in an app that is not allowed: each tick captures text, the
  // assistant refuses it, and nothing reaches the service.
  const AUTOMATIC = {
    mode: "hybrid",
    autoConsent: true,
    contextConsent: true,
    minimumConfidence: 0,
    allowApps: [],
    frequencyMs: 15_000,
  };

  /** No capture and no text sent for longer than an interval. */
  async function nothingCapturedOrSent(): Promise<void> {
    const before = { captures: captures(), sent: refinements().length };
    await new Promise((r) => setTimeout(r, 17_000));
    expect({ captures: captures(), sent: refinements().length }).toEqual(before);
  }

  it("ends in both when the service refuses the token in the assistant window", { timeout: 120_000 }, async () => {
    const { main, assistant } = await run(AUTOMATIC);
    const token = await signIn(fixture.service, main, assistant);
    await x11.waitFor("an automatic capture", () => captures() > 0, 25_000);

    fixture.service.revoke(token);
    x11.key("ctrl+shift+m");
    await dom.waitForText(main, "button", "Connect account");
    expect(storedToken()).toBeNull();
    await x11.waitFor("the assistant window to hide", () => !visibleAssistant());
    await nothingCapturedOrSent();
    expect(visibleAssistant()).toBe(false);
  });

  it(
    "ends in both as soon as Sign out begins, while the revocation is still on its way",
    { timeout: 120_000 },
    async () => {
      const { main, assistant } = await run(AUTOMATIC);
      const token = await signIn(fixture.service, main, assistant);
      await x11.waitFor("an automatic capture", () => captures() > 0, 25_000);
      let answer: (reply: Reply) => void = () => {};
      fixture.service.on("POST /api/native/v1/logout", () => new Promise<Reply>((resolve) => (answer = resolve)));
      try {
        await dom.click(main, "button", "Sign out");
        await dom.waitForText(main, "button", "Connect account");
        await x11.waitFor(
          "the revocation to be sent",
          () => fixture.service.received("POST /api/native/v1/logout").length === 1,
        );
        expect(storedToken()).toBeNull();

        // A selection now asks for an account and sends nothing.
        const sent = refinements().length;
        x11.key("ctrl+shift+m");
        await x11.waitFor("the assistant window", visibleAssistant);
        await statusReads(assistant, "Connect your account first.");
        expect(refinements()).toHaveLength(sent);
        await dom.click(assistant, "button", "Dismiss");
        await nothingCapturedOrSent();
      } finally {
        answer({ json: { ok: true } });
        fixture.service.off("POST /api/native/v1/logout");
      }
      expect(fixture.service.received("POST /api/native/v1/logout").map((r) => r.headers.authorization)).toEqual([
        `Bearer ${token}`,
      ]);
    },
  );
});
