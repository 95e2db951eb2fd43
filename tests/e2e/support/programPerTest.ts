// The set-up of a file whose every test starts the program afresh: one stand-in service for the
// file; for each test a stand-in browser, a configuration folder of its own and, when a field is
// given, the target field. After each test the program is stopped, everything made for it is
// removed, and no token is left in the Secret Service.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach } from "vitest";
import { StandInBrowser } from "./browser";
import { clearStoredToken } from "./keyring";
import { Program } from "./program";
import { StandInService } from "./service";
import { TargetField, type Field } from "./targetField";

export interface ProgramPerTest {
  service: StandInService;
  browser: StandInBrowser;
  /** Only in a file that gives a field. */
  target: TargetField;
  configHome: string;
  program: Program | null;
  /** Starts the program on the configuration folder as it stands; one still running stops first. */
  start(env?: Record<string, string>): Promise<{ main: Page; assistant: Page }>;
}

export function programPerTest(field?: Field): ProgramPerTest {
  const fixture = {
    program: null,
    async start(env: Record<string, string> = {}) {
      await fixture.program?.stop();
      fixture.program = await Program.start({
        configHome: fixture.configHome,
        env: { ...fixture.browser.env, ...(field ? fixture.target.env : {}), ...env },
      });
      return fixture.program.pages();
    },
  } as ProgramPerTest;

  beforeAll(async () => {
    fixture.service = await StandInService.start();
  });
  afterAll(() => fixture.service.stop());
  beforeEach(() => {
    fixture.browser = StandInBrowser.create();
    if (field) fixture.target = TargetField.create(field);
    fixture.configHome = mkdtempSync(join(tmpdir(), "quillory-e2e-"));
  });
  afterEach(async () => {
    // A test that stopped half-way leaves no token behind for the next one.
    clearStoredToken();
    await fixture.program?.stop();
    fixture.program = null;
    fixture.browser.remove();
    if (field) fixture.target.remove();
    rmSync(fixture.configHome, { recursive: true, force: true });
  });
  return fixture;
}
