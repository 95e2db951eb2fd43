// The program against the stand-ins of the whole-program tests, for
// `scripts/run --stand-in`: the stand-in service (which approves every pairing the
// program opens in the stand-in browser), the stand-in bridge's target field and the
// program built against both. With `play` it walks the road itself and saves one
// screenshot per step; without, a person walks it, and the field is typed here.
import { createInterface } from "node:readline";
import { StandInBrowser } from "../../tests/e2e/support/browser";
import * as dom from "../../tests/e2e/support/dom";
import { openSection } from "../../tests/e2e/support/mainWindow";
import { Program } from "../../tests/e2e/support/program";
import { StandInService } from "../../tests/e2e/support/service";
import { TargetField, type Field } from "../../tests/e2e/support/targetField";
import { ASSISTANT_TITLE } from "../../tests/e2e/support/windows";
import * as x11 from "../../tests/e2e/support/x11";

const APP = "Stand-in field";
const CONSENT =
  "Allow selected text and nearby context from other apps to be sent to Quillory and OpenAI for AI analysis";
const FIRST = "The results were [very good].";

/** A field from a line of text with its selection in [brackets]; null without them. */
function fieldOf(line: string): Field | null {
  const m = /^([^[\]]*)\[([^[\]]+)\]([^[\]]*)$/.exec(line.trim());
  if (!m) return null;
  return { app: APP, text: m[1] + m[2] + m[3], start: m[1].length, end: m[1].length + m[2].length };
}

const shown = (field: Field) =>
  field.start === undefined || field.end === undefined
    ? field.text
    : `${field.text.slice(0, field.start)}[${field.text.slice(field.start, field.end)}]${field.text.slice(field.end)}`;

/** Approves each pairing at the service once the program has opened its approval page. */
function approveOpenedPairings(service: StandInService, browser: StandInBrowser): NodeJS.Timeout {
  const approved = new Set<string>();
  return setInterval(() => {
    for (const url of browser.opened()) {
      const device = new URL(url).searchParams.get("device");
      const pairing = service.pairings.find((p) => p.device === device);
      if (!device || !pairing || approved.has(device)) continue;
      approved.add(device);
      service.approve(device);
      console.log(`The stand-in service approved the pairing with the code ${pairing.code}.`);
    }
  }, 200);
}

async function play(program: Program, service: StandInService, target: TargetField): Promise<void> {
  const { main, assistant } = await program.pages(90_000);
  const step = (name: string) =>
    console.log(`${name}: ${x11.screenshot(`stand-in-${name}`)} (the field reads: ${shown(target.field)})`);
  const statusInView = () =>
    assistant.evaluate(() => document.querySelector('[role="status"]')?.scrollIntoView({ block: "end" }));
  const suggestionButton = (name: string) =>
    assistant
      .locator(".suggestion")
      .nth(1)
      .locator("button", { hasText: new RegExp(`^${name}$`) })
      .click({ force: true });

  // The button takes a click once the start's own account check is over.
  await main.waitForFunction(
    () => [...document.querySelectorAll("button")].some((b) => b.textContent === "Connect account" && !b.disabled),
    undefined,
    { timeout: 30_000 },
  );
  await dom.click(main, "button", "Connect account");
  await x11.waitFor("the pairing to start", () => service.pairings.length > 0, 30_000);
  await dom.statusReads(main, "Your account is connected.");
  await dom.waitForText(main, ".account-name", "Ada Lovelace");
  step("signed-in");

  await openSection(main, "Settings");
  await dom.click(main, "label.check", CONSENT);
  await main.waitForFunction(
    (label) =>
      [...document.querySelectorAll("label.check")].find((e) => e.textContent === label)?.querySelector("input")
        ?.checked,
    CONSENT,
  );
  x11.key("ctrl+shift+m");
  await x11.waitFor("the assistant window", () => x11.windowsTitled(ASSISTANT_TITLE, true).length > 0);
  await dom.statusReads(assistant, "Review a suggestion before applying it.");
  step("suggestions");

  await suggestionButton("Preview");
  await assistant.waitForFunction(() => document.querySelector(".preview mark"));
  await suggestionButton("Apply");
  await dom.statusReads(assistant, "Applied. Undo is available while the target is unchanged.");
  if (target.field.text === fieldOf(FIRST)!.text) throw new Error("The field did not change");
  await statusInView();
  step("applied");

  await dom.click(assistant, "button", "Undo last replacement");
  await dom.statusReads(assistant, "Original text restored.");
  if (target.field.text !== fieldOf(FIRST)!.text) throw new Error("The field was not restored");
  await statusInView();
  step("undone");
}

/** Until the program ends: the field as typed here, and its text whenever the program changes it. */
async function accompany(program: Program, service: StandInService, target: TargetField): Promise<void> {
  console.log(`Quillory runs against the stand-in service at ${service.origin}.
- "Connect account" in the main window: the stand-in service approves it at once.
- In Settings, "${CONSENT}".
- The stand-in field (of the application "${APP}") reads: ${FIRST}
  Type another text here, its selection in [brackets], to change it.
- Press Ctrl+Shift+M for suggestions; Preview, Apply and Undo change the field.
Quit Quillory from its tray icon, or press Ctrl+C here, to end.`);
  const lines = createInterface({ input: process.stdin });
  lines.on("line", (line) => {
    const field = fieldOf(line);
    if (field) target.field = field;
    console.log(
      field
        ? `The field reads: ${shown(field)}`
        : "Put the selection in [brackets], such as: The results were [very good].",
    );
  });
  let last = shown(target.field);
  const watch = setInterval(() => {
    const now = shown(target.field);
    if (now !== last) console.log(`The program changed the field: ${now}`);
    last = now;
  }, 300);
  const interrupted = new Promise<void>((resolve) => process.once("SIGINT", resolve));
  try {
    await Promise.race([program.exit(2 ** 31 - 1), interrupted]);
  } finally {
    clearInterval(watch);
    lines.close();
    process.stdin.destroy();
  }
}

const service = await StandInService.start();
const browser = StandInBrowser.create();
const target = TargetField.create(fieldOf(FIRST)!);
const approver = approveOpenedPairings(service, browser);
const program = await Program.start({ env: { ...browser.env, ...target.env } });
try {
  if (process.argv[3] !== "play") await accompany(program, service, target);
  else
    await play(program, service, target).catch((error) => {
      throw new Error(`${error.message}\nThe screen then: ${x11.screenshot("stand-in-failed")}`);
    });
} finally {
  clearInterval(approver);
  await program.stop();
  await service.stop();
  browser.remove();
  target.remove();
}
