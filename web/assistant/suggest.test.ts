import { afterEach, describe, expect, it, vi } from "vitest";
import type { AiResult } from "../service/records";
import { resetSession } from "../session/resetSession";
import type { AppSettings } from "../settings/model";
import { applySettingsLocally } from "../settings/apply";
import { OPEN_SETTINGS, testCapture } from "../testing/assistance";
import { TOKEN_A } from "../testing/memoryCredentials";
import { testPage } from "../testing/testPage";
import { cancelSuggestion } from "./capture";
import { buildInstruction } from "./instruction";
import type { Capture } from "./records";
import { suggestForCapture } from "./suggest";

afterEach(() => vi.restoreAllMocks());

function capture(change: Partial<Capture> = {}): Capture {
  return testCapture({ sensitive: false, createdAt: Date.now(), ...change });
}

const suggestion = (form: string) => ({
  form,
  word: form,
  register: "neutral",
  definition: "d",
  effect: "e",
  example: "",
  limitation: "",
  replacement: form,
  senseId: form,
});
const RESULT: AiResult = {
  id: "r1",
  summary: "Alternatives.",
  suggestions: [suggestion("excellent"), suggestion("superb")],
};

function assistant(settings: Partial<AppSettings> = {}, token: string | null = TOKEN_A) {
  const setup = testPage({ assistant: true, token });
  setup.page.state.set({ settings: { ...OPEN_SETTINGS, ...settings }, statusText: "earlier" });
  const state = () => setup.page.state.get();
  const releases = () => setup.bridge!.commands("clear_capture").map((c) => c.args);
  return { ...setup, state, releases };
}

describe("suggestForCapture", () => {
  it("shows the capture, is busy while it asks the service, and shows the result", async () => {
    const a = assistant();
    const answer = a.net.held(200, RESULT);
    const shown = capture();
    const done = suggestForCapture(a.page, shown, "manual");
    await vi.waitFor(() => expect(a.net.exchanges).toHaveLength(1));

    expect(a.state()).toMatchObject({
      currentCapture: shown,
      contextText: shown.passage,
      contextSelection: { start: 17, end: 26 },
      busy: true,
      aiResult: null,
      statusText: "earlier",
    });
    expect(a.state().lastSent).toMatchObject({ tool: "refine", passage: shown.passage, at: expect.any(String) });
    const sent = a.net.exchanges[0];
    expect(sent.url).toMatch(/\/api\/native\/v1\/ai$/);
    expect(sent.bodyText).toBe(
      JSON.stringify({
        tool: "refine",
        passage: shown.passage,
        start: 17,
        end: 26,
        instruction: buildInstruction(OPEN_SETTINGS),
      }),
    );

    answer.release();
    await done;
    expect(a.state()).toMatchObject({
      aiResult: RESULT,
      statusText: "Review a suggestion before applying it.",
      busy: false,
    });
    expect(a.page.runner.manual).toBe(false);
    expect(a.releases()).toEqual([]);
  });

  it("says when the service found nothing", async () => {
    const a = assistant();
    a.net.reply(200, { id: "r2", message: "", suggestions: [] });
    await suggestForCapture(a.page, capture(), "manual");
    expect(a.state()).toMatchObject({
      statusText: "No supported improvement was found.",
      aiResult: { suggestions: [] },
    });
  });

  it("withholds automatic suggestions while the minimum confidence is above 0, keeping the capture held", async () => {
    const a = assistant({ minimumConfidence: 0.05 });
    await suggestForCapture(a.page, capture(), "automatic");
    expect(a.state()).toMatchObject({
      statusText: "Automatic suggestions are withheld: this server does not report calibrated confidence.",
      busy: false,
      currentCapture: capture({ createdAt: expect.any(Number) }),
      lastSent: null,
    });
    expect(a.net.exchanges).toHaveLength(0);
    expect(a.releases()).toEqual([]);
  });

  it.each<
    [string, "manual" | "automatic", Partial<Capture>, (a: ReturnType<typeof assistant>) => void, string, boolean]
  >([
    [
      "an automatic capture the rules refuse",
      "automatic",
      { sensitive: true },
      () => {},
      "Text capture blocked by privacy or selection rules.",
      true,
    ],
    [
      "a manual capture the rules refuse",
      "manual",
      { sensitive: true },
      () => {},
      "Text capture blocked by privacy or selection rules.",
      false,
    ],
    [
      "an automatic request that fails",
      "automatic",
      {},
      (a) => a.net.reply(503, { error: "Quillory is busy." }),
      "Quillory is busy.",
      true,
    ],
    [
      "a manual request that fails",
      "manual",
      {},
      (a) => a.net.fail(),
      "Cannot reach Quillory. Check your connection and try again.",
      false,
    ],
  ])(
    "shows the failure of %s, keeps the capture on display and releases only an automatic one",
    async (_, kind, change, script, message, released) => {
      const a = assistant();
      script(a);
      await suggestForCapture(a.page, capture(change), kind);
      expect(a.state()).toMatchObject({
        statusText: message,
        busy: false,
        aiResult: null,
        currentCapture: expect.objectContaining({ app: "notes.exe" }),
      });
      expect(a.releases()).toEqual(released ? [{ token: "t".repeat(43) }] : []);
    },
  );

  it("releases an automatic capture without a token by null, and sends nothing without an account", async () => {
    const a = assistant({}, null);
    await suggestForCapture(a.page, capture({ token: undefined }), "automatic");
    expect(a.state().statusText).toBe("Connect your account first.");
    expect(a.net.exchanges).toHaveLength(0);
    expect(a.releases()).toEqual([{ token: null }]);
  });

  it("lets a failed automatic request go out again on the next automatic capture", async () => {
    const a = assistant();
    a.net.fail().reply(200, RESULT);
    await suggestForCapture(a.page, capture(), "automatic");
    await suggestForCapture(a.page, capture(), "automatic");
    expect(a.net.exchanges).toHaveLength(2);
    expect(a.state().aiResult).toEqual(RESULT);
  });

  it("shows the service's message when it refuses the token: the window resets and hides", async () => {
    const a = assistant();
    a.page.client.onUnauthorized = () => resetSession(a.page);
    a.net.reply(401, { error: "Your Quillory session has ended." });
    await suggestForCapture(a.page, capture(), "manual");
    expect(a.state()).toMatchObject({
      statusText: "Your Quillory session has ended.",
      busy: false,
      currentCapture: null,
    });
    expect(a.credentials.token).toBeNull();
    expect(a.bridge!.commands("hide_assistant")).toHaveLength(1);
  });

  it("lets a manual capture abort an automatic request; the manual result is shown", async () => {
    const a = assistant();
    a.net.hang().reply(200, RESULT);
    const automatic = suggestForCapture(a.page, capture(), "automatic");
    await vi.waitFor(() => expect(a.net.exchanges).toHaveLength(1));
    const manual = suggestForCapture(
      a.page,
      capture({ passage: "Another very good line.", start: 8, end: 17 }),
      "manual",
    );
    await Promise.all([automatic, manual]);
    expect(a.net.exchanges).toHaveLength(2);
    expect(a.state()).toMatchObject({
      aiResult: RESULT,
      statusText: "Review a suggestion before applying it.",
      busy: false,
      contextText: "Another very good line.",
    });
    expect(a.releases()).toEqual([]);
  });

  it("ignores an automatic capture that arrives during a manual suggestion", async () => {
    const a = assistant();
    const answer = a.net.held(200, RESULT);
    const manual = suggestForCapture(a.page, capture(), "manual");
    await vi.waitFor(() => expect(a.net.exchanges).toHaveLength(1));
    const before = a.state();
    await suggestForCapture(a.page, capture({ passage: "Another very good line.", start: 8, end: 17 }), "automatic");
    expect(a.state()).toBe(before);
    answer.release();
    await manual;
    expect(a.state().contextText).toBe("The results were very good.");
  });

  it("ends in nothing when cancelled in flight; the status line keeps its text", async () => {
    const a = assistant();
    a.net.hang();
    const done = suggestForCapture(a.page, capture(), "manual");
    await vi.waitFor(() => expect(a.net.exchanges).toHaveLength(1));
    cancelSuggestion(a.page);
    expect(a.state()).toMatchObject({ busy: false, aiResult: null });
    await done;
    expect(a.state()).toMatchObject({ statusText: "earlier", busy: false, currentCapture: expect.anything() });
    expect(a.net.exchanges[0].init.signal!.aborted).toBe(true);
  });

  it("a settings change that clears the capture ends the request and releases it natively", async () => {
    const a = assistant();
    a.net.hang();
    const done = suggestForCapture(a.page, capture(), "manual");
    await vi.waitFor(() => expect(a.net.exchanges).toHaveLength(1));
    applySettingsLocally(a.page, { ...OPEN_SETTINGS, count: 5 });
    await done;
    expect(a.state()).toMatchObject({ busy: false, currentCapture: null, aiResult: null });
    expect(a.releases()).toEqual([{}]);
  });

  describe("the notification", () => {
    function notifying(settings: Partial<AppSettings>, focused: boolean) {
      const a = assistant(settings);
      a.bridge!.handle("plugin:notification|is_permission_granted", () => true);
      a.bridge!.handle("plugin:notification|notify", () => null);
      vi.spyOn(document, "hasFocus").mockReturnValue(focused);
      return a;
    }
    const notified = (a: ReturnType<typeof assistant>) =>
      a.bridge!.commands("plugin:notification|notify").map((c) => c.args);

    it("comes for suggestions that arrive while the window lacks focus, without the captured text", async () => {
      const a = notifying({ notifications: true }, false);
      a.net.reply(200, RESULT);
      await suggestForCapture(a.page, capture(), "manual");
      await vi.waitFor(() =>
        expect(notified(a)).toEqual([{ options: { title: "Quillory", body: "A suggestion is ready to review." } }]),
      );
    });

    it.each<[string, Partial<AppSettings>, boolean, AiResult]>([
      ["the window has the focus", { notifications: true }, true, RESULT],
      ["notifications are off", { notifications: false }, false, RESULT],
      ["there are no suggestions", { notifications: true }, false, { suggestions: [] }],
    ])("does not come when %s", async (_, settings, focused, result) => {
      const a = notifying(settings, focused);
      a.net.reply(200, result);
      await suggestForCapture(a.page, capture(), "manual");
      await new Promise((r) => setTimeout(r, 0));
      expect(notified(a)).toEqual([]);
    });

    it("is not shown without permission, and never asked for", async () => {
      const a = notifying({ notifications: true }, false);
      a.bridge!.handle("plugin:notification|is_permission_granted", () => false);
      a.net.reply(200, RESULT);
      await suggestForCapture(a.page, capture(), "manual");
      await new Promise((r) => setTimeout(r, 0));
      expect(a.bridge!.calls.map((c) => c.command).filter((c) => c.startsWith("plugin:notification"))).toEqual([
        "plugin:notification|is_permission_granted",
      ]);
    });
  });
});
