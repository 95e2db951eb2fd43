// Pairing with an account as a user meets it: "Connect account" opens the approval page in the
// browser and shows the code, the user approves there, and the header names the account. The
// token lives in the Secret Service only; "Sign out" revokes it and resets both windows.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { statusReads } from "./support/dom";
import { storedToken } from "./support/keyring";
import { programPerTest } from "./support/programPerTest";
import { MAIN_TITLE, onlyWindow } from "./support/windows";
import * as x11 from "./support/x11";

/** The program's entry in the Secret Service. */
const DISPLAY_NAME = "Ada Lovelace";

const fixture = programPerTest();
const start = () => fixture.start();

// The page is read and clicked through plain DOM calls and the DevTools input events: the
// locators' own page script does not run in this Chromium.
/** The button with this text: whether it is disabled, or null while there is none. */
function button(page: Page, text: string): Promise<{ disabled: boolean } | null> {
  return page.evaluate((name) => {
    const found = [...document.querySelectorAll("button")].find((b) => b.textContent === name);
    return found ? { disabled: found.disabled } : null;
  }, text);
}

async function waitForButton(page: Page, text: string): Promise<void> {
  await page.waitForFunction(
    (name) => [...document.querySelectorAll("button")].some((b) => b.textContent === name),
    text,
    { timeout: 15_000 },
  );
}

/** The centre of the button with this text, in the page. */
function centreOf(page: Page, text: string): Promise<{ x: number; y: number }> {
  return page.evaluate((name) => {
    const box = [...document.querySelectorAll("button")].find((b) => b.textContent === name)!.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, text);
}

/** Clicks the button with this text with the mouse, as a user does. */
async function click(page: Page, text: string): Promise<void> {
  const centre = await centreOf(page, text);
  await page.mouse.click(centre.x, centre.y);
}

/** Double-clicks the main window's button with this text through the X server, the clicks this far apart. */
async function doubleClick(main: Page, text: string, gapMs: number): Promise<void> {
  const centre = await centreOf(main, text);
  const inside = x11.insideOrigin(onlyWindow(MAIN_TITLE));
  x11.doubleClick(Math.round(inside.x + centre.x), Math.round(inside.y + centre.y), gapMs);
}

/** Whether the page shows the text as the whole content of one element. */
function shows(page: Page, text: string): Promise<boolean> {
  return page.evaluate(
    (t) => [...document.querySelectorAll("body *")].some((e) => e.childElementCount === 0 && e.textContent === t),
    text,
  );
}

async function waitForText(page: Page, text: string): Promise<void> {
  await page.waitForFunction(
    (t) => [...document.querySelectorAll("body *")].some((e) => e.childElementCount === 0 && e.textContent === t),
    text,
    { timeout: 15_000 },
  );
}

function everyFileUnder(folder: string): string[] {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => readFileSync(join(entry.parentPath, entry.name), "utf8"));
}

/** A screenshot once the window has drawn what the page shows. */
async function screenshot(page: Page, name: string): Promise<void> {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await new Promise((r) => setTimeout(r, 300));
  x11.screenshot(name);
}

/** "Connect account" through to the approval; returns the token the service handed out. */
async function connect(main: Page): Promise<string> {
  const pairingsBefore = fixture.service.pairings.length;
  const openedBefore = fixture.browser.opened().length;
  await click(main, "Connect account");
  const opened = await fixture.browser.waitForOpened(openedBefore, (url) =>
    url.startsWith(`${fixture.service.origin}/native/connect`),
  );
  expect(fixture.service.pairings).toHaveLength(pairingsBefore + 1);
  const pairing = fixture.service.pairings.at(-1)!;
  expect(opened).toBe(`${fixture.service.origin}/native/connect?device=${pairing.device}`);
  expect(pairing.platform).toBe("windows");
  await statusReads(main, `Connection code: ${pairing.code}. Match this code before approving in your browser.`);
  expect(await button(main, "Connect account")).toEqual({ disabled: true });

  fixture.service.approve(pairing.device);
  await waitForText(main, DISPLAY_NAME);
  await statusReads(main, "Your account is connected.");
  expect(pairing.token).toMatch(/^qx_native_[0-9a-f]{64}$/);
  return pairing.token!;
}

describe("pairing with an account", () => {
  it("connects an account approved in the browser, keeps the token in the Secret Service only, and finds it again at the next start", async () => {
    let { main, assistant } = await start();
    await statusReads(main, "Connect your account first.");
    await statusReads(assistant, "Connect your account first.");

    const token = await connect(main);
    await screenshot(main, "paired");
    expect(fixture.service.received("GET /api/native/v1/me").at(-1)?.headers.authorization).toBe(`Bearer ${token}`);
    expect(storedToken()).toBe(token);
    for (const text of everyFileUnder(fixture.configHome)) expect(text).not.toContain(token);
    expect(fixture.program!.output.join("")).not.toContain(token);

    await fixture.program!.stop();
    ({ main, assistant } = await start());
    await waitForText(main, DISPLAY_NAME);
    await statusReads(assistant, "");
    expect(fixture.program!.output.join("")).not.toContain(token);
  });

  it("signs out: the service revokes the token, it leaves the Secret Service, and both windows reset", async () => {
    const { main, assistant } = await start();
    await statusReads(assistant, "Connect your account first.");
    const token = await connect(main);
    const logouts = fixture.service.received("POST /api/native/v1/logout").length;

    await click(main, "Sign out");
    await waitForButton(main, "Connect account");
    await statusReads(main, "");
    // The assistant window learns of it through "quillory:logout" and forgets its own status.
    await statusReads(assistant, "");

    const [logout] = fixture.service.received("POST /api/native/v1/logout").slice(logouts);
    expect(logout.headers.authorization).toBe(`Bearer ${token}`);
    expect(fixture.service.tokens.get(token)).toEqual({ revoked: true });
    expect(storedToken()).toBeNull();
    expect(await shows(main, DISPLAY_NAME)).toBe(false);
    expect(await button(main, "Sign out")).toBeNull();
    await screenshot(main, "signed-out");
  });

  it("signs out once on a double-click, quick or slow, and starts no pairing", { timeout: 120_000 }, async () => {
    const { main } = await start();
    for (const gapMs of [0, 120, 250]) {
      const token = await connect(main);
      const logouts = fixture.service.received("POST /api/native/v1/logout").length;
      const pairings = fixture.service.pairings.length;
      const opened = fixture.browser.opened().length;

      await doubleClick(main, "Sign out", gapMs);
      await waitForButton(main, "Connect account");
      // Long enough for a pairing that the second click started to reach the service.
      await new Promise((r) => setTimeout(r, 1_000));
      expect(fixture.service.received("POST /api/native/v1/logout").slice(logouts), `${gapMs} ms apart`).toHaveLength(
        1,
      );
      expect(fixture.service.tokens.get(token)).toEqual({ revoked: true });
      expect(fixture.service.pairings).toHaveLength(pairings);
      expect(fixture.browser.opened()).toHaveLength(opened);
      await statusReads(main, "");
      expect(await button(main, "Connect account")).toEqual({ disabled: false });
    }
  });
});
