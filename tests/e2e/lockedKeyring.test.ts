// A keyring that is locked when the program starts: both windows load and ask for the account at
// once, the keyring's password prompt shows once, the program keeps answering while it is open,
// a dismissed prompt is shown again by a later request, and once the writer answers it the next
// load signs in. A keyring locked while signed in keeps the account through a Sign out it refuses.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { StandInBrowser } from "./support/browser";
import type { Page } from "playwright-core";
import { invoke, listen, received, type Outcome } from "./support/desktop";
import * as dom from "./support/dom";
import { PrivateKeyring, PROMPT_TITLE } from "./support/keyring";
import { Program } from "./support/program";
import { StandInService } from "./support/service";
import { SessionBus } from "./support/session_bus";
import * as x11 from "./support/x11";
import { KEYRING_LOCKED } from "../../web/testing/memoryCredentials";

const PASSWORD = "throwaway";
// A credential call fails at once: it never waits for the prompt.
const AT_ONCE_MS = 500;

/** Calls the command from the page; how it ended and how long it took. */
async function timedInvoke(page: Page, name: string): Promise<{ outcome: Outcome; ms: number }> {
  const started = Date.now();
  const outcome = await invoke(page, name);
  return { outcome, ms: Date.now() - started };
}

describe("a locked keyring", () => {
  let service: StandInService;
  let browser: StandInBrowser;
  let bus: SessionBus;
  let keyring: PrivateKeyring;
  let program: Program | null = null;

  beforeAll(async () => {
    service = await StandInService.start();
    browser = StandInBrowser.create();
    // Its bus starts the prompt on demand; the prompt shows on the tests' desktop.
    bus = await SessionBus.start({ services: true });
    keyring = await PrivateKeyring.start(bus, PASSWORD);
  });
  afterAll(async () => {
    await program?.stop();
    await keyring?.stop();
    await bus?.stop();
    browser?.remove();
    await service?.stop();
  });

  it(
    "shows its prompt once at a time, keeps both windows answering while it is open, and signs in once answered",
    {
      timeout: 120_000,
    },
    async () => {
      keyring.store(service.issueToken());
      keyring.lock();
      program = await Program.start({ env: { ...browser.env, ...bus.env } });
      const { main, assistant } = await program.pages();

      const [prompt] = await x11.waitFor("the keyring's prompt", () => {
        const shown = x11.windowsTitled(PROMPT_TITLE, true);
        return shown.length > 0 && shown;
      });
      x11.screenshot("locked-keyring-prompt");

      // Asking again from either window fails at once and shows no other prompt, and every other
      // command is answered meanwhile.
      for (const page of [main, assistant]) {
        const asked = await timedInvoke(page, "credential_get");
        expect(asked.outcome).toEqual({ ok: false, error: KEYRING_LOCKED });
        expect(asked.ms).toBeLessThan(AT_ONCE_MS);
        const other = await timedInvoke(page, "distribution_info");
        expect(other.outcome).toEqual({ ok: true, value: { platform: "windows", storeBuild: false } });
        expect(other.ms).toBeLessThan(2_000);
      }
      expect(x11.windowsTitled(PROMPT_TITLE, true)).toEqual([prompt]);
      expect(keyring.promptsShown()).toBe(1);

      // The prompt has the focus, as a new window does. Dismissed, it is shown again by the next
      // request once the program has seen it end; then the password is typed key by key.
      await x11.waitFor("the prompt to take the focus", () => x11.activeWindow() === prompt);
      x11.key("Escape");
      await x11.waitFor("the prompt to close", () => x11.windowsTitled(PROMPT_TITLE, true).length === 0);
      for (const deadline = Date.now() + 15_000; keyring.promptsShown() < 2 && Date.now() < deadline;) {
        const asked = await timedInvoke(main, "credential_get");
        expect(asked.outcome).toEqual({ ok: false, error: KEYRING_LOCKED });
        expect(asked.ms).toBeLessThan(AT_ONCE_MS);
        await new Promise((r) => setTimeout(r, 200));
      }
      const [again] = await x11.waitFor("the prompt again", () => {
        const shown = x11.windowsTitled(PROMPT_TITLE, true);
        return shown.length > 0 && shown;
      });
      expect(keyring.promptsShown()).toBe(2);
      await x11.waitFor("the prompt to take the focus", () => x11.activeWindow() === again);
      x11.key(...PASSWORD.split(""), "Return");
      await x11.waitFor("the prompt to close", () => x11.windowsTitled(PROMPT_TITLE, true).length === 0);

      await main.reload();
      await dom.waitForText(main, ".account-name", "Ada Lovelace");
      expect(keyring.promptsShown()).toBe(2);
      // The signed-in page as painted.
      await new Promise((r) => setTimeout(r, 1000));
      x11.screenshot("locked-keyring-answered");
    },
  );

  it(
    "keeps the account and its token through a Sign out it refuses, and once answered Sign out ends both windows' session",
    { timeout: 120_000 },
    async () => {
      const { main, assistant } = await program!.pages();
      await dom.waitForText(main, ".account-name", "Ada Lovelace");
      const token = keyring.storedToken();
      expect(token).not.toBeNull();
      await listen(assistant, "quillory:logout");
      keyring.lock();

      await dom.click(main, "button", "Sign out");
      await dom.statusReads(main, KEYRING_LOCKED);
      expect(await main.$eval(".account-name", (name) => name.textContent)).toBe("Ada Lovelace");
      await dom.waitForText(main, "button", "Sign out");
      expect(await received(assistant, "quillory:logout")).toEqual([]);
      expect(service.tokens.get(token!)).toEqual({ revoked: false });
      x11.screenshot("locked-keyring-sign-out-refused");

      const [prompt] = await x11.waitFor("the keyring's prompt", () => {
        const shown = x11.windowsTitled(PROMPT_TITLE, true);
        return shown.length > 0 && shown;
      });
      await x11.waitFor("the prompt to take the focus", () => x11.activeWindow() === prompt);
      x11.key(...PASSWORD.split(""), "Return");
      await x11.waitFor("the prompt to close", () => x11.windowsTitled(PROMPT_TITLE, true).length === 0);
      expect(keyring.storedToken()).toBe(token);

      await dom.click(main, "button", "Sign out");
      await dom.waitForText(main, "button", "Connect account");
      await x11.waitFor("the assistant window to hear the sign-out", async () => {
        return (await received(assistant, "quillory:logout")).length === 1;
      });
      expect(keyring.storedToken()).toBeNull();
      await x11.waitFor("the token revoked", async () => service.tokens.get(token!)?.revoked === true);
    },
  );
});
