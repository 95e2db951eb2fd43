// A private session bus for one program run, optionally with the stand-in
// desktop notification service on it. Nothing of the machine's own bus is used.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { binary } from "./program";

function firstLine(child: ChildProcess, what: string): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`${what} did not start`)), 10_000);
    child.stdout!.on("data", (chunk) => {
      text += String(chunk);
      const end = text.indexOf("\n");
      if (end >= 0) {
        clearTimeout(timer);
        resolve(text.slice(0, end));
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} ended with ${code}`));
    });
  });
}

/** The stand-in notification service on the bus of `env`; what it is asked to show is appended to `record`. */
export async function startStandInNotifications(
  record: string,
  env: Record<string, string | undefined>,
): Promise<ChildProcess> {
  const notifier = spawn(join(dirname(binary), "stand-in-notifications"), [record], {
    env: { ...process.env, ...env, QT_QPA_PLATFORM: "offscreen" },
    stdio: ["ignore", "pipe", "inherit"],
  });
  await firstLine(notifier, "stand-in-notifications");
  return notifier;
}

export function stop(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once("exit", () => resolve());
    child.kill("SIGTERM");
  });
}

export class SessionBus {
  private notifier: ChildProcess | null = null;

  private constructor(
    private readonly daemon: ChildProcess,
    readonly address: string,
    readonly folder: string,
  ) {}

  /** With `services`, the bus starts the machine's session services on demand (the keyring's password prompt among them). */
  static async start(options: { services?: boolean } = {}): Promise<SessionBus> {
    const folder = mkdtempSync(join(tmpdir(), "quillory-bus-"));
    const config = join(folder, "bus.conf");
    writeFileSync(
      config,
      `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${folder}</listen>
  <auth>EXTERNAL</auth>${options.services ? "\n  <standard_session_servicedirs/>" : ""}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
`,
    );
    // Its complaints about resource limits it may not raise are of no interest here.
    const daemon = spawn("dbus-daemon", [`--config-file=${config}`, "--nofork", "--nopidfile", "--print-address=1"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    const address = await firstLine(daemon, "dbus-daemon");
    return new SessionBus(daemon, address, folder);
  }

  /** The environment that puts a program on this bus. */
  get env(): Record<string, string> {
    return { DBUS_SESSION_BUS_ADDRESS: this.address };
  }

  /** Starts the stand-in notification service; its notifications collect in a file. */
  async startNotifications(): Promise<void> {
    this.notifier = await startStandInNotifications(this.recordFile, this.env);
  }

  /** What the stand-in service was asked to show. */
  notifications(): { app: string; summary: string; body: string }[] {
    if (!existsSync(this.recordFile)) return [];
    return readFileSync(this.recordFile, "utf8")
      .split("\n")
      .filter(Boolean)
      .map((line) => JSON.parse(line));
  }

  async stop(): Promise<void> {
    if (this.notifier) await stop(this.notifier);
    await stop(this.daemon);
    rmSync(this.folder, { recursive: true, force: true });
  }

  private get recordFile(): string {
    return join(this.folder, "notifications.jsonl");
  }
}
