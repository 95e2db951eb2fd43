// The program on a virtual display, for `scripts/run` without one: starts it, waits
// until the main window shows the page, painted in its own font, saves the window
// as a picture, prints where, and ends the program.
import { Program } from "../../tests/e2e/support/program";
import { MAIN_TITLE, onlyWindow } from "../../tests/e2e/support/windows";
import * as x11 from "../../tests/e2e/support/x11";

const program = await Program.start();
try {
  const { main } = await program.pages(90_000);
  await main.waitForFunction(() => document.querySelector("h1")?.textContent);
  const painted = await main.evaluate(async () => {
    await document.fonts.ready;
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return document.fonts.check('16px "DM Sans Variable"');
  });
  if (!painted) throw new Error("The page showed without its font");
  await x11.waitFor("the main window", () => x11.windowsTitled(MAIN_TITLE, true).length > 0);
  console.log(`The program ran on a virtual display; screenshot: ${x11.windowShot(onlyWindow(MAIN_TITLE), "run")}`);
} finally {
  await program.stop();
}
