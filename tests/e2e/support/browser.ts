// A stand-in for the desktop's web browser: the program is pointed at it through BROWSER, and it
// only writes down every address it is asked to open.
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { waitFor } from "./x11";

export class StandInBrowser {
  private constructor(private readonly folder: string) {}

  static create(): StandInBrowser {
    const folder = mkdtempSync(join(tmpdir(), "quillory-browser-"));
    const script = join(folder, "browser");
    writeFileSync(
      script,
      `#!/bin/sh\nfor url in "$@"; do printf '%s\\n' "$url" >> '${join(folder, "opened")}'; done\n`,
    );
    chmodSync(script, 0o755);
    return new StandInBrowser(folder);
  }

  /** The environment that makes the program open addresses here. */
  get env(): Record<string, string> {
    return { BROWSER: join(this.folder, "browser") };
  }

  /** Every address opened so far, in order. */
  opened(): string[] {
    const log = join(this.folder, "opened");
    return existsSync(log) ? readFileSync(log, "utf8").split("\n").filter(Boolean) : [];
  }

  /** The first address that matches among those opened after the first `before` ones. */
  async waitForOpened(before: number, match: (url: string) => boolean, ms = 15_000): Promise<string> {
    return waitFor("the browser to open an address", () => this.opened().slice(before).find(match), ms);
  }

  remove(): void {
    rmSync(this.folder, { recursive: true, force: true });
  }
}
