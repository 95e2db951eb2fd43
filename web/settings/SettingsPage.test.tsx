import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import type { AppSettings } from "./model";
import type { Page } from "../app/page";
import { mainWindow, settle } from "../testing/mainWindow";
import { RoutedService } from "../testing/routedService";
import { SERVICE } from "../testing/testPage";

afterEach(cleanup);

/** The page of the window under test; the helpers wait for its saves. */
let page: Page;

async function settingsPage(options: Parameters<typeof mainWindow>[0] = {}) {
  const setup = await mainWindow({ signedIn: false, ...options });
  page = setup.page;
  fireEvent.click(screen.getByRole("button", { name: /Settings$/ }));
  const lastSaved = () => setup.saved.at(-1)?.settings as AppSettings;
  const broadcasts = () =>
    setup.bridge?.commands("plugin:event|emit").filter((c) => c.args.event === "quillory:settings") ?? [];
  return { ...setup, lastSaved, broadcasts };
}

const field = (label: string) => screen.getByLabelText<HTMLInputElement>(label);
const status = () => screen.getByRole("status").textContent;
const click = async (name: string) => {
  fireEvent.click(screen.getByRole("button", { name }));
  await settle(page);
};

/** Clicks the field, empties it and types key by key, as a person does. */
async function typeInto(label: string, text: string) {
  const user = userEvent.setup();
  await user.click(field(label));
  await user.clear(field(label));
  if (text) await user.keyboard(text);
  await settle(page);
  return user;
}

describe("the inputs write what their rules make of the typing, and show what was stored", () => {
  it.each<[string, string, keyof AppSettings, unknown, string]>([
    ["Check interval (seconds)", "60", "frequencyMs", 60000, "60"],
    ["Check interval (seconds)", "0", "frequencyMs", 15000, "15"],
    ["Check interval (seconds)", "-3", "frequencyMs", 15000, "15"],
    ["Check interval (seconds)", "1000", "frequencyMs", 300000, "300"],
    ["Idle delay (milliseconds)", "1000", "delayMs", 1000, "1000"],
    ["Idle delay (milliseconds)", "", "delayMs", 500, "500"],
    ["Minimum calibrated confidence", "0.35", "minimumConfidence", 0.35, "0.35"],
    ["Minimum calibrated confidence", "1.5", "minimumConfidence", 1, "1"],
    ["Minimum calibrated confidence", "", "minimumConfidence", 0, "0"],
    ["Maximum alternatives", "4", "count", 4, "4"],
    ["Maximum alternatives", "", "count", 1, "1"],
    ["Maximum alternatives", "9", "count", 5, "5"],
    ["Excluded apps", "keepass, notes", "excludeApps", ["keepass", "notes"], "keepass, notes"],
    ["Excluded apps", "keepass, ,  notes ,", "excludeApps", ["keepass", "notes"], "keepass, notes"],
    ["Excluded apps", "k,", "excludeApps", ["k"], "k"],
    [
      "Allowed app process names / bundle IDs",
      "notes,com.example.mail ",
      "allowApps",
      ["notes", "com.example.mail"],
      "notes, com.example.mail",
    ],
    ["Genres", "essay,, poetry", "genres", ["essay", "poetry"], "essay, poetry"],
    ["Shortcut", " Alt+Q ", "shortcut", " Alt+Q ", " Alt+Q "],
  ])("%s: %j typed key by key stores %s %j and shows the typing, then %j", async (label, typed, key, stored, shown) => {
    const { lastSaved } = await settingsPage();
    const user = await typeInto(label, typed);
    expect(lastSaved()[key]).toEqual(stored);
    expect(field(label).value).toBe(typed);

    await user.tab();
    expect(field(label).value).toBe(shown);
  });

  it("shows a change made elsewhere unless the field is being typed in", async () => {
    const { bridge, page } = await settingsPage();
    const elsewhere = (excludeApps: string[]) => {
      act(() => bridge!.deliver("quillory:settings", { ...page.state.get().settings, excludeApps }));
    };
    elsewhere(["mail", "notes"]);
    expect(field("Excluded apps").value).toBe("mail, notes");

    const user = userEvent.setup();
    await user.click(field("Excluded apps"));
    elsewhere(["word"]);
    expect(field("Excluded apps").value).toBe("word");

    await user.keyboard(", ");
    // The typing's own save and its echo are through before the change from elsewhere comes.
    await settle(page);
    elsewhere(["terminal"]);
    expect(field("Excluded apps").value).toBe("word, ");

    await user.tab();
    expect(field("Excluded apps").value).toBe("terminal");
  });

  it.each<[string, string, keyof AppSettings, unknown]>([
    ["Assistance mode", "hybrid", "mode", "hybrid"],
    ["Preferred action", "copy", "preferredAction", "copy"],
    ["Floating panel", "near-selection", "floating", "near-selection"],
    ["Register", "literary", "register", "literary"],
    ["Explanation detail", "detailed", "detail", "detailed"],
  ])("the choice %s stores %j", async (label, value, key, stored) => {
    const { lastSaved } = await settingsPage();
    fireEvent.change(field(label), { target: { value } });
    await settle(page);
    expect(lastSaved()[key]).toEqual(stored);
  });

  it("appends a ticked category at the end and removes an unticked one", async () => {
    const { lastSaved } = await settingsPage();
    fireEvent.click(field("sense"));
    await settle(page);
    expect(lastSaved().categories).toEqual(["precision", "repetition", "sense"]);
    fireEvent.click(field("precision"));
    await settle(page);
    expect(lastSaved().categories).toEqual(["repetition", "sense"]);
    expect(field("precision").checked).toBe(false);
  });

  it("records the disclosure when context access is allowed", async () => {
    const { lastSaved } = await settingsPage();
    fireEvent.click(
      field("Allow selected text and nearby context from other apps to be sent to Quillory and OpenAI for AI analysis"),
    );
    await settle(page);
    expect(lastSaved()).toMatchObject({ contextConsent: true, aiDisclosureVersion: 1 });
  });
});

describe("typing while the saves answer late", () => {
  it("keeps every key in the field and in what was saved, and leaves no echo unheard", async () => {
    const { bridge, lastSaved, saved } = await settingsPage();
    bridge!.handle(
      "settings_set",
      (args) => new Promise((resolve) => setTimeout(() => resolve(void saved.push({ settings: args.settings })), 5)),
    );
    const typed = "CommandOrControl+Alt+Shift+Q";
    const user = userEvent.setup({ delay: 1 });
    await user.click(field("Shortcut"));
    await user.clear(field("Shortcut"));
    await user.keyboard(typed);
    await settle(page);
    expect(field("Shortcut").value).toBe(typed);
    expect(lastSaved().shortcut).toBe(typed);
    expect(page.settingsUnheard).toEqual([]);
  });
});

describe("the buttons", () => {
  it("registers the typed shortcut and shows the native refusal", async () => {
    const { bridge } = await settingsPage();
    fireEvent.change(field("Shortcut"), { target: { value: "Alt+Shift+K" } });
    await click("Register shortcut");
    expect(bridge!.commands("set_shortcut").at(-1)!.args).toEqual({ shortcut: "Alt+Shift+K" });
    expect(status()).toBe("Shortcut registered.");

    bridge!.handle("set_shortcut", () => {
      throw "Invalid shortcut";
    });
    await click("Register shortcut");
    expect(status()).toBe("Invalid shortcut");
  });

  it("shows the native status as compact JSON", async () => {
    const { bridge } = await settingsPage();
    bridge!.handle("native_status", () => ({ bridge: "ready", permission: true }));
    await click("Check accessibility");
    expect(status()).toBe('{"bridge":"ready","permission":true}');
  });

  it.each([
    ["Windows", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", false],
    ["macOS", "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", true],
  ])("offers the macOS permission request only on a Mac (%s)", async (_, userAgent, offered) => {
    await settingsPage({ userAgent });
    expect(screen.queryByRole("button", { name: "Request macOS permission" }) !== null).toBe(offered);
  });

  it("syncs the AI preferences, and loads the account's and tells the other window", async () => {
    const service = new RoutedService().on("POST preferences", { ok: true });
    service.on("GET preferences", { preferences: { register: "formal", count: 9, paused: true } });
    const { lastSaved, broadcasts } = await settingsPage({ signedIn: true, service });

    await click("Sync preferences");
    expect(service.sent("POST preferences")).toEqual([
      { register: "natural", genres: [], intensity: null, detail: "brief", count: 3 },
    ]);
    expect(status()).toBe("AI preferences synced. Privacy permissions stay on this device.");

    await click("Load account preferences");
    expect(lastSaved()).toMatchObject({ register: "formal", count: 5, paused: false });
    expect(field("Register").value).toBe("formal");
    expect(status()).toBe("");
    expect(broadcasts().map((b) => b.args.payload)).toEqual([lastSaved()]);
  });

  it("changes nothing when the account has no preferences, and needs an account", async () => {
    const service = new RoutedService().on("GET preferences", {});
    const { saved } = await settingsPage({ signedIn: true, service });
    await click("Load account preferences");
    expect(saved).toHaveLength(0);

    cleanup();
    await settingsPage({ signedIn: false });
    await click("Sync preferences");
    expect(status()).toBe("Connect your account first.");
  });

  it("switches launch at login first, and saves nothing when that fails", async () => {
    const { bridge, lastSaved, saved, broadcasts } = await settingsPage();
    bridge!.handle("plugin:autostart|enable", () => {
      throw "Launch at login is not available.";
    });
    fireEvent.click(field("Start with the computer"));
    await settle(page);
    expect(status()).toBe("Launch at login is not available.");
    expect(saved).toHaveLength(0);
    expect(field("Start with the computer").checked).toBe(false);

    bridge!.handle("plugin:autostart|enable", () => null);
    fireEvent.click(field("Start with the computer"));
    await settle(page);
    fireEvent.click(field("Keep running in the tray after closing"));
    await settle(page);
    expect(lastSaved()).toMatchObject({ autostart: true, background: true });
    expect(broadcasts().map((b) => b.args.payload)).toMatchObject([
      { autostart: true, background: false },
      { autostart: true, background: true },
    ]);
  });

  it("saves with launch at login the settings in effect once the switch is done, not those of the click", async () => {
    const { bridge, lastSaved } = await settingsPage();
    let switched: (value: null) => void = () => {};
    bridge!.handle("plugin:autostart|enable", () => new Promise((resolve) => (switched = resolve)));
    fireEvent.click(field("Start with the computer"));
    await settle(page);
    fireEvent.click(screen.getByRole("button", { name: "Pause" }));
    await settle(page);
    expect(lastSaved()).toMatchObject({ paused: true, autostart: false });
    switched(null);
    await settle(page);
    expect(lastSaved()).toMatchObject({ paused: true, autostart: true });
  });

  describe("Enable notifications", () => {
    it.each<[string, boolean, string, string | null]>([
      ["already permitted", true, "granted", null],
      ["granted when asked", false, "granted", null],
      ["refused when asked", false, "denied", "Notifications were not allowed."],
    ])("%s", async (_, permitted, answer, failure) => {
      const { bridge, saved } = await settingsPage();
      bridge!.handle("plugin:notification|is_permission_granted", () => permitted);
      bridge!.handle("plugin:notification|request_permission", () => answer);
      bridge!.handle("plugin:notification|notify", () => null);
      await click("Enable notifications");
      expect(bridge!.commands("plugin:notification|request_permission")).toHaveLength(permitted ? 0 : 1);
      if (failure) {
        expect(status()).toBe(failure);
        expect(saved).toHaveLength(0);
        expect(bridge!.commands("plugin:notification|notify")).toHaveLength(0);
      } else {
        expect(bridge!.commands("plugin:notification|notify")[0].args).toEqual({
          options: { title: "Quillory", body: "Notifications are enabled. No writing text is included." },
        });
        expect((saved.at(-1)!.settings as AppSettings).notifications).toBe(true);
      }
    });
  });

  it("opens the service's pages in the browser, and a failure of the browser shows nothing", async () => {
    const { bridge } = await settingsPage({ signedIn: true });
    bridge!.handle("plugin:opener|open_url", () => {
      throw "No browser";
    });
    for (const name of ["Privacy policy", "Account and data controls", "Contact support"]) await click(name);
    expect(bridge!.commands("plugin:opener|open_url").map((c) => c.args.url)).toEqual([
      `${SERVICE}/privacy`,
      `${SERVICE}/account`,
      `${SERVICE}/privacy#changes-contact`,
    ]);
    expect(status()).toBe("");
  });

  it("keeps Check signed updates disabled, and clears the local context with its note", async () => {
    const { bridge } = await settingsPage();
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Check signed updates" }).disabled).toBe(true);
    const before = bridge!.commands("clear_capture").length;
    await click("Clear local context");
    expect(bridge!.commands("clear_capture").length).toBe(before + 1);
    expect(status()).toBe(
      "Local context cleared. Server feedback and security records follow the existing retention policy.",
    );
  });
});
