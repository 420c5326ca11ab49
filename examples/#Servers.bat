start notepad #Servers.txt
