// A token the service refuses: the window that asked shows the service's own words in its status
// line, and the other window is signed out with it.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import * as dom from "./support/dom";
import { statusReads } from "./support/dom";
import { storedToken } from "./support/keyring";
import { openSection, signIn } from "./support/mainWindow";
import { writeSettings } from "./support/settingsFile";
import { ASSISTANT_TITLE } from "./support/windows";
import { programPerTest } from "./support/programPerTest";
import * as x11 from "./support/x11";

const fixture = programPerTest({ app: "notes.exe", text: "The results were very good.", start: 17, end: 26 });
const ENDED = "This session was ended on another device.";
const visibleAssistant = () => x11.windowsTitled(ASSISTANT_TITLE, true).length > 0;

/** From now on the service refuses every request of this account, in its own words. */
function refuse(): void {
  fixture.service.on("GET /api/native/v1/personal", () => ({ status: 401, json: { error: ENDED } }));
  fixture.service.on("POST /api/native/v1/ai", () => ({ status: 401, json: { error: ENDED } }));
}

/** The status line still reads this once the window's own "quillory:logout" has come back. */
async function keeps(page: Page, text: string): Promise<void> {
  await statusReads(page, text);
  await new Promise((r) => setTimeout(r, 1500));
  await statusReads(page, text);
}

async function suggestionsOnShow(assistant: Page): Promise<void> {
  x11.key("ctrl+shift+m");
  await x11.waitFor("the assistant window", visibleAssistant);
  await statusReads(assistant, "Review a suggestion before applying it.");
}

describe("a token the service refuses", () => {
  it(
    "shows the service's message in the window that asked, and signs the other out",
    { timeout: 120_000 },
    async () => {
      writeSettings(fixture.configHome, { contextConsent: true });
      const { main, assistant } = await fixture.start();
      try {
        // A Library load in the main window: the assistant window's capture goes with the session.
        await signIn(fixture.service, main, assistant);
        await suggestionsOnShow(assistant);
        refuse();
        await openSection(main, "Library");
        await x11.waitFor("the assistant window to hide", () => !visibleAssistant());
        await keeps(main, ENDED);
        await dom.waitForText(main, "button", "Connect account");
        expect(storedToken()).toBeNull();

        // A suggestion in the assistant window: the main window signs out.
        fixture.service.off("GET /api/native/v1/personal");
        fixture.service.off("POST /api/native/v1/ai");
        await signIn(fixture.service, main, assistant);
        await suggestionsOnShow(assistant);
        refuse();
        x11.key("ctrl+shift+m");
        await dom.waitForText(main, "button", "Connect account");
        await keeps(assistant, ENDED);
        expect(storedToken()).toBeNull();
      } finally {
        fixture.service.off("GET /api/native/v1/personal");
        fixture.service.off("POST /api/native/v1/ai");
      }
    },
  );
});
